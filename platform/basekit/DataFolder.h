// Where the installation's data lives (parts sets, word books, material database, block
// drawings): the folder named by the environment variable NORVAK_DATA_DIR, else the data/
// folder of the source tree this build was made from. Every reader of installation data
// asks here, so one variable moves all of it.
#pragma once

#include <string>

namespace basekit {

// The data folder, without a trailing slash.
std::wstring norvakDataFolder();

}  // namespace basekit
