#pragma once

// Workbooks in a folder that a cloud service keeps in sync: Excel gives their full name as
// the web address of the file, not as its path on this PC.

#include <filesystem>
#include <optional>
#include <string_view>

namespace txrv::office::excel {

// True when Excel's full name is a web address (http:// or https://).
bool IsWebAddress(std::wstring_view fullName);

// The file on this PC that the web address stands for, by the folders the sync services
// register for this user (HKCU\Software\SyncEngines\Providers\<service>\<folder>: the
// address of the folder in UrlNamespace, its place on disk in MountPoint). None when no
// registered folder holds it.
std::optional<std::filesystem::path> SyncedFileOf(std::wstring_view address);

// The address with its escapes (%20) undone, as a path of its parts: when no registered
// folder holds it, its name and its folder's name are all that can be compared.
std::filesystem::path AddressAsPath(std::wstring_view address);

}  // namespace txrv::office::excel
