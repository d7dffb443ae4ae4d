#include "platform/services/SettingsSalvage.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <vector>

namespace krovnik::platform {

namespace {

using Bytes = std::string;

constexpr std::size_t kHeaderSize = 100;
constexpr std::string_view kMagic{"SQLite format 3\0", 16};
constexpr std::size_t kMaxKey = 200;

// A settings file is a few pages; what lies beyond this is read as if the file had been cut there.
constexpr std::size_t kMaxRead = 64u << 20;

Bytes ReadFile(const std::filesystem::path& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    Bytes bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size, kMaxRead)), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

std::uint32_t Byte(const Bytes& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]);
}
std::uint32_t Be16(const Bytes& b, std::size_t at) {
    return Byte(b, at) << 8 | Byte(b, at + 1);
}
std::uint32_t Be32(const Bytes& b, std::size_t at) {
    return Be16(b, at) << 16 | Be16(b, at + 2);
}
std::uint32_t Le32(const Bytes& b, std::size_t at) {
    return Byte(b, at) | Byte(b, at + 1) << 8 | Byte(b, at + 2) << 16 | Byte(b, at + 3) << 24;
}

bool ValidPageSize(std::uint32_t size) {
    return size >= 512 && size <= 65536 && (size & (size - 1)) == 0;
}

bool HasHeader(const Bytes& image) {
    return image.size() >= kHeaderSize && std::string_view(image).substr(0, kMagic.size()) == kMagic;
}

// The page size the header names; 0 when the header is not there.
std::uint32_t HeaderPageSize(const Bytes& image) {
    if (!HasHeader(image)) {
        return 0;
    }
    const std::uint32_t raw = Be16(image, 16);
    const std::uint32_t size = raw == 1 ? 65536 : raw;
    return ValidPageSize(size) ? size : 0;
}

// The write-ahead log's own checksum: pairs of 32-bit words in the byte order its magic number names.
void Checksum(const Bytes& b, std::size_t at, std::size_t length, bool bigEndian, std::uint32_t& s0,
              std::uint32_t& s1) {
    for (std::size_t i = at; i + 8 <= at + length; i += 8) {
        const std::uint32_t x0 = bigEndian ? Be32(b, i) : Le32(b, i);
        const std::uint32_t x1 = bigEndian ? Be32(b, i + 4) : Le32(b, i + 4);
        s0 += x0 + s1;
        s1 += x1 + s0;
    }
}

// Lays the log's committed pages over the file's image, as SQLite would read them; returns its page size, 0
// when there is no usable log.
std::uint32_t ApplyLog(Bytes& image, const Bytes& wal) {
    constexpr std::size_t kWalHeader = 32;
    constexpr std::size_t kFrameHeader = 24;
    if (wal.size() < kWalHeader) {
        return 0;
    }
    const std::uint32_t magic = Be32(wal, 0);
    if (magic != 0x377f0682 && magic != 0x377f0683) {
        return 0;
    }
    const bool bigEndian = (magic & 1) != 0;
    const std::uint32_t pageSize = Be32(wal, 8);
    if (!ValidPageSize(pageSize)) {
        return 0;
    }
    std::uint32_t s0 = 0;
    std::uint32_t s1 = 0;
    Checksum(wal, 0, 24, bigEndian, s0, s1);
    if (s0 != Be32(wal, 24) || s1 != Be32(wal, 28)) {
        return 0;
    }
    const std::uint32_t salt1 = Be32(wal, 16);
    const std::uint32_t salt2 = Be32(wal, 20);
    std::vector<std::pair<std::uint32_t, std::size_t>> pending;
    std::uint32_t applied = 0;
    for (std::size_t at = kWalHeader; at + kFrameHeader + pageSize <= wal.size(); at += kFrameHeader + pageSize) {
        if (Be32(wal, at + 8) != salt1 || Be32(wal, at + 12) != salt2) {
            break;
        }
        Checksum(wal, at, 8, bigEndian, s0, s1);
        Checksum(wal, at + kFrameHeader, pageSize, bigEndian, s0, s1);
        const std::uint32_t page = Be32(wal, at);
        if (s0 != Be32(wal, at + 16) || s1 != Be32(wal, at + 20) || page == 0) {
            break;
        }
        pending.emplace_back(page, at + kFrameHeader);
        // Only a commit frame makes the frames before it count; it carries the file's size in pages.
        if (const std::uint32_t pages = Be32(wal, at + 4); pages != 0) {
            image.resize(static_cast<std::size_t>(pages) * pageSize, '\0');
            for (const auto& [number, data] : pending) {
                if (number <= pages) {
                    image.replace(static_cast<std::size_t>(number - 1) * pageSize, pageSize, wal, data, pageSize);
                }
            }
            pending.clear();
            applied = pageSize;
        }
    }
    return applied;
}

bool IsTreePage(std::uint8_t type) {
    return type == 0x02 || type == 0x05 || type == 0x0a || type == 0x0d;
}

// Without a header: the size at which the most pages look like tree pages.
std::uint32_t GuessPageSize(const Bytes& image) {
    constexpr std::array<std::uint32_t, 8> kSizes = {4096, 1024, 2048, 8192, 16384, 32768, 65536, 512};
    std::uint32_t best = 4096;
    std::size_t bestScore = 0;
    for (std::uint32_t size : kSizes) {
        std::size_t score = 0;
        for (std::size_t at = size; at + size <= image.size(); at += size) {
            const auto type = static_cast<std::uint8_t>(image[at]);
            if (IsTreePage(type) && 8 + 2 * Be16(image, at + 3) <= size) {
                ++score;
            }
        }
        if (score > bestScore) {
            best = size;
            bestScore = score;
        }
    }
    return best;
}

// SQLite's variable-length integer at `at`, within `end`; nothing when it runs past.
std::optional<std::uint64_t> Varint(const Bytes& b, std::size_t& at, std::size_t end) {
    std::uint64_t value = 0;
    for (int i = 0; i < 9; ++i) {
        if (at >= end) {
            return std::nullopt;
        }
        const std::uint32_t byte = Byte(b, at++);
        if (i == 8) {
            return value << 8 | byte;
        }
        value = value << 7 | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

bool PrintableKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKey) {
        return false;
    }
    for (char c : key) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

bool FitsInt(std::int64_t value) {
    return value >= INT_MIN && value <= INT_MAX;
}

// The size in bytes of a column of this serial type; nothing for the kinds a settings file never holds.
std::optional<std::size_t> ColumnLength(std::uint64_t type) {
    switch (type) {
        case 0:
        case 8:
        case 9:
            return 0;
        case 1:
            return 1;
        case 2:
            return 2;
        case 3:
            return 3;
        case 4:
            return 4;
        case 5:
            return 6;
        case 6:
            return 8;
        default:
            break;
    }
    if (type >= 13 && type % 2 == 1) {
        return (type - 13) / 2;
    }
    return std::nullopt;
}

// A column as read from a page: null, integer or text.
struct Column {
    std::uint64_t type = 0;
    std::int64_t integer = 0;
    std::string text;
    bool IsInteger() const { return (type >= 1 && type <= 6) || type == 8 || type == 9; }
    bool IsText() const { return type >= 13 && type % 2 == 1; }
};

// The cells of a table leaf page (the first page's tree begins after the file header), each as its columns;
// cells that are damaged, or spill onto overflow pages, are left out.
std::vector<std::vector<Column>> LeafRecords(const Bytes& image, std::size_t number, std::uint32_t pageSize,
                                             std::size_t usable) {
    std::vector<std::vector<Column>> records;
    const std::size_t base = (number - 1) * pageSize;
    const std::size_t header = number == 1 ? base + kHeaderSize : base;
    const std::size_t end = base + usable;
    if (header + 8 > end || Byte(image, header) != 0x0d) {
        return records;
    }
    const std::size_t cells = Be16(image, header + 3);
    const std::size_t pointers = header + 8;
    if (pointers + 2 * cells > end) {
        return records;
    }
    for (std::size_t i = 0; i < cells; ++i) {
        std::size_t at = base + Be16(image, pointers + 2 * i);
        if (at < pointers + 2 * cells || at >= end) {
            continue;
        }
        const auto payload = Varint(image, at, end);
        if (!payload || !Varint(image, at, end) || *payload > usable - 35 || at + *payload > end) {
            continue;
        }
        const std::size_t recordEnd = at + *payload;
        std::size_t cursor = at;
        const auto headerSize = Varint(image, cursor, recordEnd);
        if (!headerSize || *headerSize > *payload) {
            continue;
        }
        const std::size_t typesEnd = at + *headerSize;
        std::vector<Column> columns;
        std::size_t data = typesEnd;
        bool sound = true;
        while (sound && cursor < typesEnd) {
            const auto type = Varint(image, cursor, typesEnd);
            const auto length = type ? ColumnLength(*type) : std::nullopt;
            if (!length || data + *length > recordEnd) {
                sound = false;
                break;
            }
            Column column;
            column.type = *type;
            if (column.IsText()) {
                column.text = image.substr(data, *length);
            } else if (*type == 9) {
                column.integer = 1;
            } else if (*length > 0) {
                std::uint64_t raw = 0;
                for (std::size_t k = 0; k < *length; ++k) {
                    raw = raw << 8 | Byte(image, data + k);
                }
                const unsigned shift = 64 - 8 * static_cast<unsigned>(*length);
                column.integer = static_cast<std::int64_t>(raw << shift) >> shift;  // sign-extended
            }
            data += *length;
            columns.push_back(std::move(column));
        }
        if (sound && cursor == typesEnd && data == recordEnd) {
            records.push_back(std::move(columns));
        }
    }
    return records;
}

// The pages SQLite lists as free: their old rows are not settings any more.
std::set<std::uint32_t> FreePages(const Bytes& image, std::uint32_t pageSize) {
    std::set<std::uint32_t> free;
    if (!HasHeader(image)) {
        return free;
    }
    const std::size_t pages = image.size() / pageSize;
    for (std::uint32_t trunk = Be32(image, 32); trunk != 0 && trunk <= pages && free.insert(trunk).second;) {
        const std::size_t at = static_cast<std::size_t>(trunk - 1) * pageSize;
        const std::uint32_t count = std::min<std::uint32_t>(Be32(image, at + 4), pageSize / 4 - 2);
        for (std::uint32_t i = 0; i < count; ++i) {
            free.insert(Be32(image, at + 8 + 4 * i));
        }
        trunk = Be32(image, at);
    }
    return free;
}

std::map<std::string, int> WalkPages(const Bytes& image, std::uint32_t pageSize) {
    std::map<std::string, int> rows;
    const std::size_t reserved = HasHeader(image) ? Byte(image, 20) : 0;
    if (reserved + 480 > pageSize) {
        return rows;
    }
    const std::size_t usable = pageSize - reserved;
    const std::size_t pages = image.size() / pageSize;
    std::set<std::uint32_t> skipped = FreePages(image, pageSize);
    // The counter of the events table has a settings row's shape (a name and a number): its page, named in
    // the schema on the first page, holds no settings.
    std::optional<std::uint32_t> counter;
    if (pages >= 1) {
        for (const auto& row : LeafRecords(image, 1, pageSize, usable)) {
            if (row.size() == 5 && row[1].IsText() && row[1].text == "sqlite_sequence" && row[3].IsInteger()) {
                counter = static_cast<std::uint32_t>(row[3].integer);
                skipped.insert(*counter);
            }
        }
    }
    for (std::size_t number = 2; number <= pages; ++number) {
        if (skipped.contains(static_cast<std::uint32_t>(number))) {
            continue;
        }
        const auto records = LeafRecords(image, number, pageSize, usable);
        for (const auto& row : records) {
            if (row.size() != 2 || !row[0].IsText() || !row[1].IsInteger() || !PrintableKey(row[0].text) ||
                !FitsInt(row[1].integer)) {
                continue;
            }
            // Without a schema to name it, a lone row named "events" is taken for that counter.
            if (!counter && records.size() == 1 && row[0].text == "events") {
                continue;
            }
            // A key on two pages (a stale copy that escaped the free list): the larger value, as progress only
            // grows.
            auto [it, added] = rows.emplace(row[0].text, static_cast<int>(row[1].integer));
            if (!added && row[1].integer > it->second) {
                it->second = static_cast<int>(row[1].integer);
            }
        }
    }
    return rows;
}

enum class TableRead { Complete, Partial, Foreign };

// The table read through SQLite, row by row, as far as it can be read.
TableRead ReadTable(Bytes image, std::map<std::string, int>& rows) {
    if (!HasHeader(image)) {
        return TableRead::Partial;
    }
    // A database in memory keeps no write-ahead log: the image must say "rollback journal".
    image[18] = 1;
    image[19] = 1;
    sqlite3* db = nullptr;
    if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
        sqlite3_close(db);
        return TableRead::Partial;
    }
    auto* data = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    TableRead result = TableRead::Partial;
    if (data != nullptr) {
        std::memcpy(data, image.data(), image.size());
    }
    if (data != nullptr &&
        sqlite3_deserialize(db, "main", data, static_cast<sqlite3_int64>(image.size()),
                            static_cast<sqlite3_int64>(image.size()),
                            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) == SQLITE_OK) {
        sqlite3_exec(db, "PRAGMA cell_size_check = ON", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, value FROM prefs ORDER BY rowid", -1, &stmt, nullptr) == SQLITE_OK) {
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT || sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) {
                    continue;
                }
                std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
                const sqlite3_int64 value = sqlite3_column_int64(stmt, 1);
                if (PrintableKey(key) && FitsInt(value)) {
                    rows[std::move(key)] = static_cast<int>(value);
                }
            }
            if (rc == SQLITE_DONE) {
                result = TableRead::Complete;
            }
        } else if (sqlite3_errcode(db) == SQLITE_ERROR) {
            // A readable database without the settings table is another program's: nothing of it is ours.
            result = TableRead::Foreign;
        }
        sqlite3_finalize(stmt);
    } else if (data != nullptr) {
        sqlite3_free(data);
    }
    sqlite3_close(db);
    return result;
}

}  // namespace

std::map<std::string, int> SalvageSettings(const std::filesystem::path& file) {
    Bytes image = ReadFile(file);
    const std::uint32_t logPageSize = ApplyLog(image, ReadFile(file.string() + "-wal"));
    std::map<std::string, int> rows;
    if (ReadTable(image, rows) != TableRead::Partial) {
        return rows;
    }
    std::uint32_t pageSize = HeaderPageSize(image);
    if (pageSize == 0) {
        pageSize = logPageSize != 0 ? logPageSize : GuessPageSize(image);
    }
    // What SQLite read stands; the pages add what it could not reach.
    for (auto& [key, value] : WalkPages(image, pageSize)) {
        rows.emplace(key, value);
    }
    return rows;
}

}  // namespace krovnik::platform
