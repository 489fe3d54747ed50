// The persistent side of label printing: the caller's data tree copied into an attribute
// tree, the label definition files found in the caller's folders, the style file
// "format.tree" with its profiles, and the user's last choices in the registry.
#pragma once

#include "CStringCollections.h"

#include <string>

class CNode;
class CProNodeBase;

// Copies name, children (first, in order) and then leaves (as attributes with their raw
// value text) of source into target.
void copyDataTree(CNode& source, CProNodeBase& target);

// The title when it is free, else "title (2)", "title (3)" ...
CString uniqueLabelFileKey(const CMapStringToString& table, const CString& title);
// Enters every "*.lbl" file of the folders (in list order) under its unique key with its full
// path. A null list searches the current folder. Answers the library folder: the list's
// first string, or empty.
CString collectLabelFiles(const CStringList* folders, CMapStringToString& table);
// "<folder>\format.tree"; with an empty library folder the current folder's "format.tree".
CString styleFilePath(const CString& libraryFolder);

// The style tree a new style file gets: "Data" with one "Profile" "Default".
CProNodeBase* newDefaultStyleTree();
// Adds a "Profile" with the name, alignment "l" and the three default fonts.
CProNodeBase* addDefaultProfile(CProNodeBase& styleTree, const std::wstring& name);

// Reads a label file or the style file: null when it is missing, unreadable, not a tree, or
// anything but a regular file. A FIFO or a device in the label folder is refused at once
// instead of waiting for a writer; every reader of the library's files goes through here.
CProNodeBase* readLabelTree(const CString& path);

enum class StyleFileStatus { Read, Created, Unreadable, NotWritten };
// Reads the style file, or creates it with the default profile when nothing stands at its
// path. The tree is null for Unreadable (also a FIFO, a folder or another non-regular file); for NotWritten (a missing file that could not be written) it
// holds the default tree that is not on disk.
CProNodeBase* loadStyleFile(const CString& path, StyleFileStatus& status);

// The first "Profile" child whose "Name" equals name (children without a "Name" skipped).
CProNodeBase* findProfile(const CProNodeBase& styleTree, const std::wstring& name);
// The profile to offer first: the data tree's "Profile", else the registry's last profile,
// else the first "Profile"; null when the style tree has none.
CProNodeBase* chooseFirstProfile(const CProNodeBase& styleTree, const CProNodeBase& dataRoot,
                                 const std::wstring* lastProfile);

// The registry key of the label library under HKEY_CURRENT_USER.
extern const wchar_t* const kTagsmithRegistryKey;
// A value of the key, read with the 260-byte limit: false when the key or the value is
// missing, or the value does not fit.
bool readLastChoice(const wchar_t* valueName, std::wstring& value);
// Writes the three last choices together (the key is created when missing).
bool writeLastChoices(const std::wstring& labelFile, const std::wstring& label, const std::wstring& profile);
