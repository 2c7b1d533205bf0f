#pragma once

// A small disk of a test's own, for a disk that fills up or turns read-only: a tmpfs mounted on
// a new temporary folder. Mounting needs root (as CI runs the tests); elsewhere Mounted() is
// false and the test skips. Unmounted, and its folder removed, when this is destroyed.

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"

class SmallDisk {
  public:
    explicit SmallDisk(std::size_t bytes) : path_(MakeTempFolder("txrv-disk-")) {
        const std::string size = "size=" + std::to_string(bytes);
        mounted_ = mount("tmpfs", path_.c_str(), "tmpfs", 0, size.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(path_.c_str(), MNT_DETACH);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return mounted_; }
    const std::filesystem::path& Path() const { return path_; }

    // Fills the disk with the file "filler" until about `left` bytes stay free.
    void FillLeaving(std::size_t left) const {
        struct statvfs disk {};
        statvfs(path_.c_str(), &disk);
        const std::size_t free = disk.f_bavail * disk.f_frsize;
        std::ofstream(path_ / "filler", std::ios::binary)
            << std::string(free > left ? free - left : 0, 'f');
    }

    // Makes the disk read-only; false when it cannot be.
    bool MakeReadOnly() const {
        return mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

  private:
    std::filesystem::path path_;
    bool mounted_ = false;
};
