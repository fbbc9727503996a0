#include "kernel/a_saveload.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
using vexo_test::LogCapture;
using vexo_test::TempDir;

// An entity that saves a fixed payload and records what happened to it in a shared journal.
class BlobEntity : public SaveLoadEntity {
public:
    BlobEntity(const std::string& name, Bytes payload, std::vector<std::string>& journal)
        : SaveLoadEntity(name), m_payload(std::move(payload)), m_journal(journal)
    {
    }

    void SaveSelf(SaveLoadSystem&, aByteWriter& out) override
    {
        m_journal.push_back("save " + m_saveName);
        out.writeBytes(m_payload.data(), m_payload.size());
    }
    void LoadSelf(SaveLoadSystem&, aByteReader& in) override
    {
        m_journal.push_back("load " + m_saveName);
        offeredBytes = in.remaining();
        loaded.resize(m_payload.size() + readsExtra);
        in.readBytes(loaded.data(), loaded.size());
    }
    void SaveChildren(SaveLoadSystem& system) override
    {
        for (BlobEntity* child : children)
            system.SaveEntity(*child);
    }
    void LoadChildren(SaveLoadSystem& system) override
    {
        m_journal.push_back("children " + m_saveName);
        for (BlobEntity* child : children)
            childResults.push_back(system.LoadEntity(*child));
    }

    std::vector<BlobEntity*> children;
    size_t readsExtra = 0; // bytes read beyond what was saved
    Bytes loaded;
    size_t offeredBytes = 0;
    std::vector<bool> childResults;

private:
    Bytes m_payload;
    std::vector<std::string>& m_journal;
};

Bytes readBytes(const std::string& path)
{
    const std::string text = vexo_test::readFile(path);
    return Bytes(text.begin(), text.end());
}

std::string writeBytes(const TempDir& dir, const std::string& name, const Bytes& bytes)
{
    return dir.write(name, std::string(bytes.begin(), bytes.end()));
}

Bytes unscrambled(Bytes file)
{
    SaveLoadSystem::Scramble(file.data(), file.size());
    return file;
}

// A file body (kind, count, records) made into a loadable file: checksum appended, scrambled.
Bytes sealed(const aByteWriter& body)
{
    aByteWriter out;
    out.writeBytes(body.data(), body.size());
    out.writeU32(SaveLoadSystem::Checksum(body.data(), body.size()));
    SaveLoadSystem::Scramble(out.data(), out.size());
    return Bytes(out.data(), out.data() + out.size());
}

bool loadBytes(SaveLoadSystem& system, const Bytes& file, int32_t kind = 255)
{
    return system.LoadFromMemory(file.data(), file.size(), kind, "memory.sav");
}

TEST(SaveLoadSystem, ChecksumFoldsARunningXorFromTheEnd)
{
    const struct {
        Bytes data;
        uint32_t sum;
    } cases[] = {
        {{}, 0},
        {{1, 2, 3}, 3 + (3 ^ 2) + (3 ^ 2 ^ 1)},
        {{255, 0, 0, 0, 0, 0, 0, 0}, 255},
        {Bytes(40000000, 0xFF), static_cast<uint32_t>(20000000ull * 255u)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SaveLoadSystem::Checksum(c.data.data(), c.data.size()), c.sum);
}

// The seal's byte definitions: the checksum continuing from a state (the sum so far and the
// running XOR of the bytes after these), and the scramble key of the file's byte i.
a_saveload_detail::ChecksumState byteChecksum(
    const uint8_t* data, size_t length, a_saveload_detail::ChecksumState state = {})
{
    for (size_t i = length; i-- > 0;) {
        state.running = static_cast<uint8_t>(state.running ^ data[i]);
        state.sum += state.running;
    }
    return state;
}

uint8_t byteKey(size_t i)
{
    const uint32_t n = static_cast<uint32_t>(i);
    return static_cast<uint8_t>(static_cast<uint8_t>(n * 157u + (n >> 8)) ^ 0x6B);
}

// The seal goes sixteen, eight and one bytes at a time for the checksum, a word and one byte for
// the scramble, in 16 KB pieces from the end; every way must give the bytes of the definitions at
// every length around those steps, the scramble's 256-byte blocks, the wrap of its block number
// after 65,536 bytes and a file of a few megabytes, from any alignment. The word loop is also
// held alone, with a state carried in: it is the whole checksum of a build without SSE2.
TEST(SaveLoadSystem, EveryWayOfTheSealMatchesItsByteDefinition)
{
    constexpr size_t kLargest = 3 * 1024 * 1024 + 13;
    Bytes pool(kLargest + 16);
    uint32_t seed = 12345;
    for (uint8_t& b : pool) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 16);
    }
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 80; ++length)
        lengths.push_back(length);
    for (const size_t length : {255, 256, 257, 1023, 1024, 1031, 4096, 16383, 16384, 16385,
             16384 + 300, 65535, 65536, 65537, 70001, 2 * 1024 * 1024})
        lengths.push_back(length);
    lengths.push_back(kLargest);
    const a_saveload_detail::ChecksumState carried {0x89ABCDEFu, 0xA5};

    for (const size_t length : lengths) {
        for (const size_t offset : {0, 1, 5, 15}) {
            if (length > 4096 && offset % 5 != 0)
                continue; // the large lengths at one aligned and one unaligned start
            const uint8_t* plain = pool.data() + offset;
            const uint32_t sum = byteChecksum(plain, length).sum;
            Bytes scrambled(plain, plain + length);
            for (size_t i = 0; i < length; ++i)
                scrambled[i] ^= byteKey(i);
            const auto where = [&] {
                return std::to_string(length) + " bytes at +" + std::to_string(offset);
            };

            EXPECT_EQ(SaveLoadSystem::Checksum(plain, length), sum) << where();
            a_saveload_detail::ChecksumState words;
            a_saveload_detail::checksumWords(plain, length, words);
            EXPECT_EQ(words.sum, sum) << where();
            a_saveload_detail::ChecksumState continued = carried;
            a_saveload_detail::checksumWords(plain, length, continued);
            const a_saveload_detail::ChecksumState expected = byteChecksum(plain, length, carried);
            EXPECT_EQ(continued.sum, expected.sum) << where();
            EXPECT_EQ(continued.running, expected.running) << where();

            // The same alignment as the plain bytes in a buffer of its own.
            Bytes work(offset + length);
            uint8_t* at = work.data() + offset;
            std::copy(plain, plain + length, at);
            SaveLoadSystem::Scramble(at, length);
            EXPECT_TRUE(std::equal(scrambled.begin(), scrambled.end(), at)) << where();
            std::copy(plain, plain + length, at);
            EXPECT_EQ(SaveLoadSystem::ChecksumAndScramble(at, length, false), sum) << where();
            EXPECT_TRUE(std::equal(scrambled.begin(), scrambled.end(), at)) << where();
            EXPECT_EQ(SaveLoadSystem::ChecksumAndScramble(at, length, true), sum) << where();
            EXPECT_TRUE(std::equal(plain, plain + length, at)) << where();
        }
    }
}

TEST(SaveLoadSystem, EmptySaveIsKindCountAndChecksum)
{
    TempDir dir;
    SaveLoadSystem system;
    system.BeginSave(dir.file("empty.sav"), 255);
    EXPECT_EQ(system.GetState(), SaveLoadSystem::kSaving);
    EXPECT_TRUE(system.Finish());
    EXPECT_EQ(system.GetState(), SaveLoadSystem::kIdle);

    const Bytes file = readBytes(dir.file("empty.sav"));
    EXPECT_EQ(unscrambled(file), (Bytes{255, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0}));
    EXPECT_NE(file, unscrambled(file));
    EXPECT_TRUE(system.Load(dir.file("empty.sav"), 255));
    EXPECT_EQ(system.GetState(), SaveLoadSystem::kLoaded);
}

TEST(SaveLoadSystem, ChildrenAreStoredBeforeParentsAndLoadBack)
{
    TempDir dir;
    std::vector<std::string> journal;
    BlobEntity first("first", {1, 2, 3}, journal);
    BlobEntity second("second", {}, journal);
    BlobEntity parent("<Parent>", Bytes(1000, 0x5A), journal);
    parent.children = {&first, &second};

    SaveLoadSystem system;
    system.BeginSave(dir.file("game.sav"), 255);
    system.SaveEntity(parent);
    ASSERT_TRUE(system.Finish());

    // The plain file: kind, count 3, then the records in the order first, second, parent.
    const Bytes plain = unscrambled(readBytes(dir.file("game.sav")));
    aByteReader in(plain.data(), plain.size() - 4);
    EXPECT_EQ(in.readI32(), 255);
    EXPECT_EQ(in.readU32(), 3u);
    const struct {
        const char* name;
        uint32_t length;
    } records[] = {{"first", 3}, {"second", 0}, {"<Parent>", 1000}};
    for (const auto& r : records) {
        EXPECT_EQ(in.readString(), r.name);
        EXPECT_EQ(in.readU32(), r.length);
        in.skip(r.length);
    }
    EXPECT_EQ(in.remaining(), 0u);
    EXPECT_FALSE(in.failed());

    journal.clear();
    ASSERT_TRUE(system.Load(dir.file("game.sav"), 255));
    EXPECT_TRUE(system.LoadEntity(parent));
    EXPECT_EQ(parent.childResults, (std::vector<bool>{true, true}));
    EXPECT_EQ(journal, (std::vector<std::string>{"children <Parent>", "children first", "load first",
                           "children second", "load second", "load <Parent>"}));
    EXPECT_EQ(first.loaded, (Bytes{1, 2, 3}));
    EXPECT_EQ(parent.loaded, Bytes(1000, 0x5A));
    // Each entity is offered exactly its own payload.
    EXPECT_EQ(first.offeredBytes, 3u);
    EXPECT_EQ(second.offeredBytes, 0u);
    EXPECT_EQ(parent.offeredBytes, 1000u);
    EXPECT_TRUE(system.Finish());
    EXPECT_EQ(system.GetState(), SaveLoadSystem::kIdle);
}

TEST(SaveLoadSystem, SavesPayloadsLargerThanAFixedBuffer)
{
    TempDir dir;
    std::vector<std::string> journal;
    Bytes big(12000000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<uint8_t>(i * 31 + (i >> 12));
    BlobEntity entity("big", big, journal);

    SaveLoadSystem system;
    system.BeginSave(dir.file("big.sav"), 255);
    system.SaveEntity(entity);
    ASSERT_TRUE(system.Finish());
    ASSERT_TRUE(system.Load(dir.file("big.sav"), 255));
    ASSERT_TRUE(system.LoadEntity(entity));
    EXPECT_TRUE(entity.loaded == big);
}

// A save is sealed and opened in blocks and pieces from its end, and one buffer serves every save
// and load of the container: files of lengths around and across the blocks and pieces must be
// exactly the body with its checksum, scrambled as a whole, whatever the same container wrote or
// read before.
TEST(SaveLoadSystem, LargeSavesAreSealedAsAWhole)
{
    TempDir dir;
    std::vector<std::string> journal;
    SaveLoadSystem system;
    // Body lengths (the payload's plus 14) below, at and above one and three pieces of 16 KB,
    // around blocks of 32 and 64 bytes and the scramble's blocks of 256, and across the
    // scramble's wrap after 65,536 bytes.
    for (const size_t length : {70001, 16384 - 17, 16384 - 14, 16384 - 13, 3, 49152 - 13, 40000,
             18, 19, 49, 50, 51, 0, 114, 115, 241, 242, 243, 256 + 64 - 14, 65536 - 14,
             65536 + 32 - 14, 65536 + 33 - 14, 65536 + 64 - 14, 65536 + 65 - 14}) {
        Bytes payload(length);
        for (size_t i = 0; i < length; ++i)
            payload[i] = static_cast<uint8_t>(i * 7 + (i >> 9) + length);
        BlobEntity entity("e", payload, journal);
        const std::string path = dir.file("piece.sav");
        system.BeginSave(path, 255);
        system.SaveEntity(entity);
        ASSERT_TRUE(system.Finish());

        aByteWriter body;
        body.writeI32(255);
        body.writeU32(1);
        body.writeString("e");
        body.writeU32(static_cast<uint32_t>(length));
        body.writeBytes(payload.data(), payload.size());
        const Bytes file = readBytes(path);
        EXPECT_TRUE(file == sealed(body)) << length;

        ASSERT_TRUE(system.Load(path, 255)) << length;
        ASSERT_TRUE(system.LoadEntity(entity));
        EXPECT_TRUE(entity.loaded == payload) << length;
        system.Finish();
        Bytes damaged = file;
        damaged[damaged.size() / 2] ^= 0x40;
        EXPECT_FALSE(loadBytes(system, damaged)) << length;
    }
}

TEST(SaveLoadSystem, RefusesShortDamagedAndForeignFiles)
{
    TempDir dir;
    std::vector<std::string> journal;
    BlobEntity entity("e", {4, 5, 6, 7}, journal);
    SaveLoadSystem system;
    system.BeginSave(dir.file("kind2.sav"), 2);
    system.SaveEntity(entity);
    ASSERT_TRUE(system.Finish());
    const Bytes good = readBytes(dir.file("kind2.sav"));

    const struct {
        const char* what;
        Bytes file;
        int32_t kind;
        bool accepted;
        const char* reason; // the start of what the log line adds
    } cases[] = {
        {"right kind", good, 2, true, ""},
        {"any kind", good, -1, true, ""},
        {"other kind", good, 255, false, "format: a file of kind 2, not 255"},
        {"11 bytes", Bytes(good.begin(), good.begin() + 11), -1, false, "cut short: 11 byte(s)"},
        {"empty", {}, -1, false, "empty"},
        {"last byte cut", Bytes(good.begin(), good.end() - 1), -1, false, "checksum does not match"},
    };
    for (const auto& c : cases) {
        LogCapture log;
        const std::string path = writeBytes(dir, "case.sav", c.file);
        EXPECT_EQ(system.Load(path, c.kind), c.accepted) << c.what;
        EXPECT_EQ(system.GetState(), c.accepted ? SaveLoadSystem::kLoaded : SaveLoadSystem::kIdle)
            << c.what;
        EXPECT_EQ(log.count("SaveLoadSystem: file \"" + path + "\" load failed! (" + c.reason),
            c.accepted ? 0u : 1u)
            << c.what;
        EXPECT_EQ(system.GetLoadFailure().rfind(c.reason, 0), 0u) << c.what;
        EXPECT_EQ(system.LoadEntity(entity), c.accepted) << c.what;
    }

    LogCapture log;
    EXPECT_FALSE(system.Load(dir.file("missing.sav"), -1));
    EXPECT_TRUE(log.contains("SaveLoadSystem: file \"" + dir.file("missing.sav") + "\" load failed! ("
        + std::strerror(ENOENT) + ")"));
}

TEST(SaveLoadSystem, AnyChangedByteMakesTheFileUnloadable)
{
    std::vector<std::string> journal;
    BlobEntity child("child", {0, 0, 0, 0, 9}, journal);
    BlobEntity parent("parent", {1, 2, 3, 200}, journal);
    parent.children = {&child};
    TempDir dir;
    SaveLoadSystem system;
    system.BeginSave(dir.file("a.sav"), 255);
    system.SaveEntity(parent);
    ASSERT_TRUE(system.Finish());
    const Bytes good = readBytes(dir.file("a.sav"));
    ASSERT_TRUE(loadBytes(system, good));

    for (size_t i = 0; i < good.size(); ++i) {
        for (uint8_t delta : {0x01, 0x80, 0xFF, 0x3C}) {
            Bytes bad = good;
            bad[i] ^= delta;
            EXPECT_FALSE(loadBytes(system, bad)) << "byte " << i << " xor " << int(delta);
        }
    }
}

TEST(SaveLoadSystem, RecordWalkIsBoundedByTheFile)
{
    // Files whose checksum is right but whose records do not fit: all refused as a whole.
    const auto body = [](uint32_t count, const Bytes& records) {
        aByteWriter out;
        out.writeI32(255);
        out.writeU32(count);
        out.writeBytes(records.data(), records.size());
        return sealed(out);
    };
    const Bytes oneRecord = {'a', 0, 2, 0, 0, 0, 7, 8};
    const struct {
        const char* what;
        Bytes file;
        bool accepted;
    } cases[] = {
        {"one record", body(1, oneRecord), true},
        {"no records", body(0, {}), true},
        {"count beyond the records", body(2, oneRecord), false},
        {"huge count", body(0xFFFFFFFF, oneRecord), false},
        {"name runs into the checksum", body(1, {'a', 'b', 'c'}), false},
        {"length cut", body(1, {'a', 0, 2, 0}), false},
        {"payload past the end", body(1, {'a', 0, 3, 0, 0, 0, 7, 8}), false},
        {"length wraps", body(1, {'a', 0, 0xFF, 0xFF, 0xFF, 0xFF, 7, 8}), false},
    };
    std::vector<std::string> journal;
    BlobEntity a("a", {7, 8}, journal);
    for (const auto& c : cases) {
        LogCapture log;
        SaveLoadSystem system;
        EXPECT_EQ(loadBytes(system, c.file), c.accepted) << c.what;
        EXPECT_EQ(log.count("SaveLoadSystem: file \"memory.sav\" load failed! (format: its records "
                            "run past its end)"),
            c.accepted ? 0u : 1u)
            << c.what;
        // Nothing indexed from a refused file.
        EXPECT_FALSE(!c.accepted && system.LoadEntity(a)) << c.what;
    }
}

TEST(SaveLoadSystem, FirstOfTwoRecordsWithOneNameWins)
{
    aByteWriter out;
    out.writeI32(255);
    out.writeU32(2);
    for (uint8_t value : {1, 2}) {
        out.writeString("twin");
        out.writeU32(1);
        out.writeU8(value);
    }
    SaveLoadSystem system;
    ASSERT_TRUE(loadBytes(system, sealed(out)));
    std::vector<std::string> journal;
    BlobEntity twin("twin", {0}, journal);
    ASSERT_TRUE(system.LoadEntity(twin));
    EXPECT_EQ(twin.loaded, Bytes{1});
}

// Records are found by name whatever their order in the file; what no entity took, or what one
// refused, is reported once per name, in name order.
TEST(SaveLoadSystem, LostRecordsAreThoseNotTakenOrRefused)
{
    aByteWriter out;
    out.writeI32(255);
    const std::vector<std::string> names
        = {"<Room_b>", "<Room_a>", "z", "<Room_a>", "", "<Room_c>"};
    out.writeU32(static_cast<uint32_t>(names.size()));
    uint8_t value = 0;
    for (const std::string& name : names) {
        out.writeString(name);
        out.writeU32(1);
        out.writeU8(++value);
    }
    SaveLoadSystem system;
    ASSERT_TRUE(loadBytes(system, sealed(out)));
    EXPECT_EQ(system.GetLostRecords(),
        (std::vector<std::string>{"", "<Room_a>", "<Room_b>", "<Room_c>", "z"}));

    std::vector<std::string> journal;
    BlobEntity a("<Room_a>", {0}, journal);
    BlobEntity c("<Room_c>", {0}, journal);
    BlobEntity empty("", {0}, journal);
    BlobEntity missing("<Room_d>", {0}, journal);
    ASSERT_TRUE(system.LoadEntity(a));
    EXPECT_EQ(a.loaded, Bytes{2});
    ASSERT_TRUE(system.LoadEntity(empty));
    EXPECT_EQ(empty.loaded, Bytes{5});
    c.readsExtra = 1; // reads past its record: damaged
    EXPECT_FALSE(system.LoadEntity(c));
    EXPECT_FALSE(system.LoadEntity(missing));
    EXPECT_EQ(system.GetLostRecords(), (std::vector<std::string>{"<Room_b>", "<Room_c>", "z"}));
}

TEST(SaveLoadSystem, MissingOrOverrunRecordAnswersFalse)
{
    std::vector<std::string> journal;
    BlobEntity child("child", {1}, journal);
    BlobEntity parent("parent", {2, 2}, journal);
    BlobEntity greedy("greedy", {3, 3}, journal);
    parent.children = {&child};
    TempDir dir;
    SaveLoadSystem system;
    system.BeginSave(dir.file("s.sav"), 255);
    system.SaveEntity(child); // the parent's own record is never written
    system.SaveEntity(greedy);
    ASSERT_TRUE(system.Finish());
    ASSERT_TRUE(system.Load(dir.file("s.sav"), 255));

    LogCapture log;
    journal.clear();
    EXPECT_FALSE(system.LoadEntity(parent));
    EXPECT_EQ(parent.childResults, std::vector<bool>{true}); // children were asked first
    EXPECT_EQ(journal, (std::vector<std::string>{"children parent", "children child", "load child"}));

    greedy.readsExtra = 1;
    EXPECT_FALSE(system.LoadEntity(greedy));
    EXPECT_EQ(greedy.loaded, (Bytes{0, 0, 0})); // nothing read from beyond the record
    EXPECT_EQ(log.count("SaveLoadSystem: record \"greedy\" is damaged!"), 1u);
    // The container stays usable for the other records.
    EXPECT_TRUE(system.LoadEntity(child));
}

TEST(SaveLoadSystem, CallsOutOfOrderAreRefused)
{
    TempDir dir;
    std::vector<std::string> journal;
    BlobEntity entity("e", {1}, journal);
    SaveLoadSystem system;
    LogCapture log;

    // Idle: nothing happens and nothing is logged.
    system.SaveEntity(entity);
    EXPECT_FALSE(system.LoadEntity(entity));
    EXPECT_TRUE(system.Finish());
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(log.lines().empty());

    system.BeginSave(dir.file("o.sav"), 255);
    EXPECT_FALSE(system.LoadEntity(entity));
    EXPECT_EQ(log.count("SaveLoadSystem: Error call to LoadEntity() in save progress!"), 1u);
    system.SaveEntity(entity);
    ASSERT_TRUE(system.Finish());

    ASSERT_TRUE(system.Load(dir.file("o.sav"), 255));
    journal.clear();
    system.SaveEntity(entity);
    EXPECT_EQ(log.count("SaveLoadSystem: Error call to SaveEntity() in load progress!"), 1u);
    EXPECT_TRUE(journal.empty());
    EXPECT_TRUE(system.Finish());
}

// Every file kept aside earlier survives the next one: the first free name is taken, and an entry
// of any kind under a name (a file, a folder, a link to nothing) makes it taken.
TEST(SaveLoadSystem, KeepAsideTakesTheFirstFreeNameAndReplacesNothing)
{
    const struct {
        const char* what;
        std::vector<std::string> kept; // what lies beside the file before
        const char* taken;
    } cases[] = {
        {"nothing kept yet", {}, "game.sav.bad"},
        {"a .bad kept", {"game.sav.bad"}, "game.sav.bad.2"},
        {"a .bad and a .bad.2 kept", {"game.sav.bad", "game.sav.bad.2"}, "game.sav.bad.3"},
        {"only a .bad.2 kept", {"game.sav.bad.2"}, "game.sav.bad"},
        {"a folder named .bad", {"game.sav.bad/"}, "game.sav.bad.2"},
        {"a link to nothing named .bad", {"game.sav.bad@"}, "game.sav.bad.2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const std::string& name : c.kept) {
            if (name.back() == '/')
                std::filesystem::create_directory(dir.file(name.substr(0, name.size() - 1)));
            else if (name.back() == '@')
                std::filesystem::create_symlink(dir.file("nowhere"), dir.file(name.substr(0, name.size() - 1)));
            else
                dir.write(name, "kept " + name);
        }
        dir.write("game.sav", "the damaged one");
        SaveLoadSystem::SetAside names;
        ASSERT_TRUE(SaveLoadSystem::KeepAside(dir.file("game.sav"), ".bad", names));
        EXPECT_EQ(names.from, dir.file("game.sav"));
        EXPECT_EQ(names.to, dir.file(c.taken));
        EXPECT_EQ(vexo_test::readFile(dir.file(c.taken)), "the damaged one");
        EXPECT_FALSE(std::filesystem::exists(dir.file("game.sav")));
        for (const std::string& name : c.kept) {
            if (name.back() != '/' && name.back() != '@') {
                EXPECT_EQ(vexo_test::readFile(dir.file(name)), "kept " + name);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
    }

    // Three faults in a row keep three files; the file is found under another letter case.
    TempDir dir;
    for (const char* content : {"one", "two", "three"}) {
        dir.write("GAME.sav", content);
        SaveLoadSystem::SetAside names;
        ASSERT_TRUE(SaveLoadSystem::KeepAside(dir.file("game.sav"), ".bak", names));
        EXPECT_EQ(names.from, dir.file("GAME.sav"));
    }
    EXPECT_EQ(vexo_test::readFile(dir.file("GAME.sav.bak")), "one");
    EXPECT_EQ(vexo_test::readFile(dir.file("GAME.sav.bak.2")), "two");
    EXPECT_EQ(vexo_test::readFile(dir.file("GAME.sav.bak.3")), "three");

    // Nothing to keep: false, and nothing is made.
    SaveLoadSystem::SetAside names;
    EXPECT_FALSE(SaveLoadSystem::KeepAside(dir.file("missing.sav"), ".bad", names));
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing.sav.bad")));
}

TEST(SaveLoadSystem, FailedWriteIsReported)
{
    TempDir dir;
    const std::string path = dir.file("no-such-folder/game.sav");
    SaveLoadSystem system;
    LogCapture log;
    system.BeginSave(path, 255);
    EXPECT_FALSE(system.Finish());
    EXPECT_EQ(log.count("SaveLoadSystem: file \"" + path + "\" save failed!"), 1u);
    EXPECT_EQ(system.GetState(), SaveLoadSystem::kIdle);
}

} // namespace
