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

class MoCatalogue {
  public:
    // The largest catalogue read: ours is a few tens of kilobytes.
    static constexpr std::size_t kMaxBytes = 4 << 20;

    // The catalogue held in the bytes of a .mo file (UTF-8, either byte order); nullopt when
    // they are no whole catalogue: a damaged file gives no translations, never a crash.
    static std::optional<MoCatalogue> Parse(std::string bytes);

    // The catalogue of the file; nullopt when it is missing, larger than kMaxBytes or damaged.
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
