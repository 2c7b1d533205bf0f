#include "i18n/mo/mo_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>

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

// The header's words, after the magic.
enum : std::size_t {
    kRevisionAt = 4,
    kCountAt = 8,
    kOriginalsAt = 12,
    kTranslationsAt = 16,
    kHashSizeAt = 20,
    kHashAt = 24,
};

bool IsPrime(std::uint32_t n) {
    if (n < 2) return false;
    for (std::uint32_t d = 2; d <= n / d; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}

// gettext looks a text up through the hash table when it has more than two slots: from slot
// to slot, in steps smaller than its size, until the entry named or an empty slot. Only with
// a prime size does that come to every slot, so only then is an empty one sure to end it.
bool HashTableIsSound(const Words& words, std::uint32_t size, std::uint32_t at, std::uint32_t count,
                      std::size_t bytes) {
    if (size <= 2) return true;
    if (size > bytes / 4 || !IsPrime(size)) return false;
    bool empty = false;
    for (std::uint32_t i = 0; i < size; ++i) {
        std::uint32_t slot;  // an entry's number from 1, or 0 for none
        if (!words.At(std::size_t{at} + 4 * std::size_t{i}, slot) || slot > count) return false;
        empty = empty || slot == 0;
    }
    return empty;
}

}  // namespace

bool IsWholeMoFile(std::string_view bytes) {
    if (bytes.size() > MoCatalogue::kMaxBytes) return false;
    Words words(bytes);
    std::uint32_t revision, count, originals, translations, hashSize, hashAt;
    if (!words.Open() || !words.At(kRevisionAt, revision) || !words.At(kCountAt, count) ||
        !words.At(kOriginalsAt, originals) || !words.At(kTranslationsAt, translations) ||
        !words.At(kHashSizeAt, hashSize) || !words.At(kHashAt, hashAt)) {
        return false;
    }
    // A later revision adds tables of strings put together at run time: none of ours has them.
    // Each entry takes eight bytes of each table.
    if (revision != 0 || count > bytes.size() / 16) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view text;
        if (!words.String(std::size_t{originals} + 8 * i, text) ||
            !words.String(std::size_t{translations} + 8 * i, text)) {
            return false;
        }
    }
    return HashTableIsSound(words, hashSize, hashAt, count, bytes.size());
}

std::optional<std::string> ReadWholeMoFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes(MoCatalogue::kMaxBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (IsWholeMoFile(bytes)) return bytes;
    // Said in English: the texts that would say it in the user's language are what is damaged.
    const std::u8string where = file.u8string();
    std::cerr << "The message catalogue "
              << std::string_view(reinterpret_cast<const char*>(where.data()), where.size())
              << " is damaged, so texts are shown in English; reinstall TXRV to repair it.\n";
    return std::nullopt;
}

std::optional<MoCatalogue> MoCatalogue::Parse(std::string bytes) {
    if (!IsWholeMoFile(bytes)) return std::nullopt;
    MoCatalogue catalogue;
    catalogue.bytes_ = std::make_unique<const std::string>(std::move(bytes));
    const std::string& all = *catalogue.bytes_;
    Words words(all);
    words.Open();
    std::uint32_t count = 0, originals = 0, translations = 0;
    words.At(kCountAt, count);
    words.At(kOriginalsAt, originals);
    words.At(kTranslationsAt, translations);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string_view source, translation;
        words.String(std::size_t{originals} + 8 * i, source);
        words.String(std::size_t{translations} + 8 * i, translation);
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
    std::optional<std::string> bytes = ReadWholeMoFile(file);
    if (!bytes) return std::nullopt;
    return Parse(std::move(*bytes));
}

const char* MoCatalogue::Find(std::string_view source) const {
    const auto it = translations_.find(source);
    return it == translations_.end() ? nullptr : it->second;
}

}  // namespace txrv::i18n
