#pragma once

// A GNU message catalogue (.mo) read by ourselves, where no gettext comes with the system.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace txrv::i18n {

// Whether the bytes are a whole .mo file, checked before anything reads them (gettext trusts a
// catalogue and crashes on a damaged one): at most MoCatalogue::kMaxBytes; the magic in either
// byte order; revision 0; the tables of originals, translations and hashes inside the bytes;
// every string they point to inside them and ended by a NUL; a hash table that names only
// entries there are and that a lookup leaves (a prime size, an empty slot).
bool IsWholeMoFile(std::string_view bytes);

// The bytes of a catalogue file when it is there and whole; nullopt when it is missing, and,
// when it is damaged, nullopt and one line on stderr: where it is and to reinstall.
std::optional<std::string> ReadWholeMoFile(const std::filesystem::path& file);

class MoCatalogue {
  public:
    // The largest catalogue read: ours is a few tens of kilobytes.
    static constexpr std::size_t kMaxBytes = 4 << 20;

    // The catalogue held in the bytes of a .mo file (UTF-8, either byte order); nullopt when
    // they are no whole catalogue (IsWholeMoFile) or not UTF-8: a damaged file gives no
    // translations, never a crash.
    static std::optional<MoCatalogue> Parse(std::string bytes);

    // The catalogue of the file; nullopt when it is missing or damaged (ReadWholeMoFile).
    static std::optional<MoCatalogue> Read(const std::filesystem::path& file);

    // The translation of the source text, or nullptr when there is none. Valid as long as
    // the catalogue.
    const char* Find(std::string_view source) const;

    std::size_t size() const { return translations_.size(); }

  private:
    std::unique_ptr<const std::string> bytes_;  // where the map's texts lie, moved or not
    std::unordered_map<std::string_view, const char*> translations_;
};

}  // namespace txrv::i18n
