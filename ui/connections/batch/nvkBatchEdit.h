// The common frame of the batch edits: each chosen drawing is read into a side database of its
// own, every connection-point marker of its model space gets the command's change, and the
// drawing is written back in place in the older drawing format, through the host's save in one
// transaction (a failed save leaves the previous file as it was). One side database is alive
// at a time. Every file that cannot be read or saved is named on the command line with the
// reason; the other files are still done.
#pragma once

#include <functional>
#include <string>
#include <vector>

class NvkAnschlussBauteilData;

// The version code drawings are written back with (the older format of the batch edits).
constexpr int kBatchSaveVersion = 23;
// readDwgFile's share mode of the batch edits: others may go on reading and writing.
constexpr int kBatchShareMode = 0x40;

// Applies the change to one connection; true when the file counts as changed by it.
using ConnectionChange = std::function<bool(NvkAnschlussBauteilData& data)>;

enum class BatchSaveRule {
    kEveryFileRead,  // saved whenever it was read, changed or not
    kWhenChanged,    // saved only when a change counted
};

struct BatchFileResult {
    std::wstring name;
    bool read = false;
    bool modelSpaceWalked = false;
    bool changed = false;
    bool saveTried = false;
    bool saved = false;
    std::wstring reason;  // why it was not read or not saved
};

// Told after each file: its result, its number (from 1) and the number of files.
using BatchReport = std::function<void(const BatchFileResult& result, int number, int count)>;

// Runs the change over folder/name for each name, in order.
std::vector<BatchFileResult> runBatchEdit(const std::wstring& folder, const std::vector<std::wstring>& names,
                                          const ConnectionChange& change, BatchSaveRule rule,
                                          const BatchReport& report = nullptr);

// The changes of the three commands.
bool replacePn(NvkAnschlussBauteilData& data, double oldPn, double newPn);
bool replaceDn(NvkAnschlussBauteilData& data, double oldDn, double newDn);
// Component connections (type 6): "H_BNN" gets diameter 200; "DA_S" counts as changed, and
// with DN and PN both 0 gets diameter 200 and the usage "H_BNK".
bool correctComponentConnection(NvkAnschlussBauteilData& data);
