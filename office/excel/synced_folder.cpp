/*
 * Turns web addresses into local paths. SyncedFileOf walks two levels of registry keys, and the
 * first folder whose address begins the one asked for, with no climbing part after it, ends both
 * walks. That beginning is compared as it came, escapes included; only the remainder is unescaped
 * and joined to the folder's place on disk. AddressAsPath unescapes the whole address and looks
 * nothing up.
 */
#include "office/excel/synced_folder.h"

#include <windows.h>

#include <string>

namespace txrv::office::excel {
namespace {

namespace fs = std::filesystem;

bool StartsWithIgnoringCase(std::wstring_view text, std::wstring_view start) {
    // The length is tested first because the comparison reads start.size() characters of text.
    return text.size() >= start.size() &&
           CompareStringOrdinal(text.data(), static_cast<int>(start.size()), start.data(),
                                static_cast<int>(start.size()), TRUE) == CSTR_EQUAL;
}

// The address's %XX escapes undone: they stand for the bytes of UTF-8 characters.
std::wstring Unescaped(std::wstring_view address) {
    const int size = static_cast<int>(address.size());
    // The first call only measures. With an explicit length no terminator is counted, so the
    // string gets its exact size; an empty address measures 0 and stays empty.
    std::string utf8(static_cast<size_t>(
                         WideCharToMultiByte(CP_UTF8, 0, address.data(), size, nullptr, 0, nullptr,
                                             nullptr)),
                     '\0');
    WideCharToMultiByte(CP_UTF8, 0, address.data(), size, utf8.data(),
                        static_cast<int>(utf8.size()), nullptr, nullptr);
    std::string bytes;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto hex = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        // A '%' without two hex digits after it is kept as it stands. "%C5%82" gives the bytes C5
        // and 82, which form one character only together, so all bytes are gathered before they
        // are widened.
        if (utf8[i] == '%' && i + 2 < utf8.size() && hex(utf8[i + 1]) >= 0 &&
            hex(utf8[i + 2]) >= 0) {
            bytes += static_cast<char>(hex(utf8[i + 1]) * 16 + hex(utf8[i + 2]));
            i += 2;
        } else {
            bytes += utf8[i];
        }
    }
    const int length = static_cast<int>(bytes.size());
    std::wstring wide(static_cast<size_t>(
                          MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0)),
                      L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, wide.data(),
                        static_cast<int>(wide.size()));
    return wide;
}

std::wstring Text(HKEY key, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return {};
    }
    // The size is in bytes and counts the terminator: "ab" takes 6 bytes, so 3 characters here,
    // and the resize below drops the null.
    std::wstring text(size / sizeof(wchar_t), L'\0');
    if (RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

// The names of a registry key's subkeys.
template <typename Each>
void ForEachSubkey(HKEY key, Each each) {
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        // The call overwrites the length with that of the name it found, so it is set afresh for
        // each key.
        DWORD length = 256;
        const LSTATUS status = RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) continue;
        if (status != ERROR_SUCCESS) return;
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS) continue;
        // The callback returns true to go on and false to stop. Its key is open only during the
        // call.
        const bool more = each(sub);
        RegCloseKey(sub);
        if (!more) return;
    }
}

}  // namespace

bool IsWebAddress(std::wstring_view fullName) {
    return StartsWithIgnoringCase(fullName, L"https://") ||
           StartsWithIgnoringCase(fullName, L"http://");
}

std::optional<fs::path> SyncedFileOf(std::wstring_view address) {
    HKEY providers = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\SyncEngines\\Providers", 0, KEY_READ,
                      &providers) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::optional<fs::path> found;
    ForEachSubkey(providers, [&](HKEY provider) {
        ForEachSubkey(provider, [&](HKEY folder) {
            std::wstring web = Text(folder, L"UrlNamespace");
            const std::wstring mount = Text(folder, L"MountPoint");
            if (web.empty() || mount.empty()) return true;
            // The closing slash makes the match end at a whole part: a folder ".../Docs" must not
            // claim ".../Docs2/a.xlsx".
            if (web.back() != L'/') web += L'/';
            if (!StartsWithIgnoringCase(address, web)) return true;
            fs::path file = mount;
            // The rest, part by part: a part that climbs out of the folder is none of its files.
            std::wstring rest = Unescaped(address.substr(web.size()));
            // When the last part ends at rest.size(), from becomes one more than that and the loop
            // stops. An empty rest passes once with an empty part, leaving the mount point itself.
            for (size_t from = 0; from <= rest.size();) {
                size_t to = rest.find(L'/', from);
                if (to == std::wstring::npos) to = rest.size();
                const std::wstring part = rest.substr(from, to - from);
                if (part == L"..") return true;
                if (!part.empty() && part != L".") file /= part;
                from = to + 1;
            }
            found = file;
            return false;
        });
        // The false above ends only this provider's folders; this one stops the providers too.
        return !found;
    });
    RegCloseKey(providers);
    return found;
}

fs::path AddressAsPath(std::wstring_view address) { return fs::path(Unescaped(address)); }

}  // namespace txrv::office::excel
