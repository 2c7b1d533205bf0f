#include "i18n/mo/mo_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace txrv::i18n {
namespace {

constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kMagicSwapped = 0xde120495;

std::uint32_t Swapped(std::uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Reads whole numbers of the file's byte order; every read is checked against its size.
class Words {
  public:
    explicit Words(std::string_view bytes) : bytes_(bytes) {}
    bool Open() {
        std::uint32_t magic;
        if (!At(0, magic)) return false;
        swapped_ = magic == kMagicSwapped;
        return magic == kMagic || swapped_;
    }
    bool At(std::size_t offset, std::uint32_t& value) const {
        if (offset > bytes_.size() || bytes_.size() - offset < 4) return false;
        std::memcpy(&value, bytes_.data() + offset, 4);
        if (swapped_) value = Swapped(value);
        return true;
    }
    // The string of a table entry: its length and offset, and a NUL right after it.
    bool String(std::size_t entry, std::string_view& text) const {
        std::uint32_t length, offset;
        if (!At(entry, length) || !At(entry + 4, offset)) return false;
        if (offset > bytes_.size() || bytes_.size() - offset <= length) return false;
        if (bytes_[offset + length] != '\0') return false;
        text = bytes_.substr(offset, length);
        return true;
    }

  private:
    std::string_view bytes_;
    bool swapped_ = false;
};

}  // namespace

std::optional<MoCatalogue> MoCatalogue::Parse(std::string bytes) {
    MoCatalogue catalogue;
    catalogue.bytes_ = std::make_unique<const std::string>(std::move(bytes));
    const std::string& all = *catalogue.bytes_;
    Words words(all);
    std::uint32_t revision, count, originals, translations;
    if (!words.Open() || !words.At(4, revision) || !words.At(8, count) ||
        !words.At(12, originals) || !words.At(16, translations)) {
        return std::nullopt;
    }
    // Major revision 0 is the only one there is; each entry takes eight bytes of each table.
    if ((revision >> 16) != 0 || count > all.size() / 16) return std::nullopt;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view source, translation;
        if (!words.String(std::size_t{originals} + 8 * i, source) ||
            !words.String(std::size_t{translations} + 8 * i, translation)) {
            return std::nullopt;
        }
        if (source.empty()) {
            // The header: only UTF-8 texts are ours to show.
            if (translation.find("charset=UTF-8") == std::string_view::npos) return std::nullopt;
            continue;
        }
        // A plural entry holds its forms one after another: the first is the one looked up.
        source = source.substr(0, source.find('\0'));
        if (!translation.empty()) catalogue.translations_.emplace(source, translation.data());
    }
    return catalogue;
}

std::optional<MoCatalogue> MoCatalogue::Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(kMaxBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    if (got > kMaxBytes) return std::nullopt;
    bytes.resize(got);
    return Parse(std::move(bytes));
}

const char* MoCatalogue::Find(std::string_view source) const {
    const auto it = translations_.find(source);
    return it == translations_.end() ? nullptr : it->second;
}

}  // namespace txrv::i18n
