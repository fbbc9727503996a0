// The save container and the persistence interface. Every saved game object is a SaveLoadEntity
// with a record name; SaveLoadSystem collects the records of one save (children before their
// parents), adds a record count and a checksum, scrambles the whole and writes one file; loading
// checks and unscrambles a file and indexes its records by name so each entity finds its own.
//
// File layout before scrambling (integers 32-bit little-endian):
//   i32 kind (the game's saves use 255, the profiles file 2)
//   u32 record count
//   records: name, zero byte, u32 payload length L, L payload bytes
//   u32 checksum of every byte before it
// A save pass is BeginSave, SaveEntity of the top-level entities, Finish; a load pass is Load,
// LoadEntity of the same entities in the same order, Finish. One pass at a time.
#pragma once

#include "util/a_bytestream.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class SaveLoadSystem;

namespace a_saveload_detail {
// The checksum's state between pieces walked from the end: the sum so far and the running XOR of
// every byte after the piece.
struct ChecksumState {
    uint32_t sum = 0;
    uint8_t running = 0;
};
// The checksum's word loop on its own, from the end eight bytes at a time, continuing `state`:
// all of a build without SSE2, the few bytes at a piece's start with it. Out here for its test.
void checksumWords(const uint8_t* data, size_t length, ChecksumState& state);
} // namespace a_saveload_detail

class SaveLoadEntity {
public:
    SaveLoadEntity() = default;
    explicit SaveLoadEntity(std::string saveName) : m_saveName(std::move(saveName)) {}
    virtual ~SaveLoadEntity() = default;

    // Reads the payload SaveSelf wrote, exactly as many bytes. When called by the container the
    // reader spans exactly this record's payload; an entity that reads past it makes LoadEntity
    // answer false. Entities also call each other's LoadSelf to read nested payloads from the same
    // reader. Fields read after an overrun are zero, so an entity that wants to keep its old state
    // on damage reads into temporaries and tests in.failed() before applying them.
    virtual void LoadSelf(SaveLoadSystem& system, aByteReader& in) = 0;
    // Appends the entity's own payload.
    virtual void SaveSelf(SaveLoadSystem& system, aByteWriter& out) = 0;
    // Hands each child to system.SaveEntity; called before the entity's own record is written.
    virtual void SaveChildren(SaveLoadSystem& system) { (void)system; }
    // Hands each child to system.LoadEntity; called before the entity's own record is read.
    virtual void LoadChildren(SaveLoadSystem& system) { (void)system; }

    const std::string& GetSaveName() const { return m_saveName; }
    void SetSaveName(const std::string& name) { m_saveName = name; }

protected:
    // The record name, e.g. "<SpyMain>"; set by the derived class.
    std::string m_saveName;
};

class SaveLoadSystem {
public:
    enum State : int { kSaving = 0, kLoaded = 1, kIdle = 2 };

    SaveLoadSystem() = default;
    virtual ~SaveLoadSystem() = default;
    SaveLoadSystem(const SaveLoadSystem&) = delete;
    SaveLoadSystem& operator=(const SaveLoadSystem&) = delete;

    // Starts an empty save of that kind, dropping whatever pass was open.
    void BeginSave(const std::string& path, int32_t kind);
    // Lets the entity save its children (recursively), then appends its record. Only while saving.
    void SaveEntity(SaveLoadEntity& entity);
    // Ends the pass. A save is written to its path as a whole (a failed write keeps the old file,
    // logs, and answers false); a loaded file is released. The container is idle afterwards.
    bool Finish();

    // Reads, checks and indexes a save file; kind -1 accepts any kind. A file that is short,
    // of another kind, damaged or whose records run past its end is refused as a whole.
    bool Load(const std::string& path, int32_t kind);
    // The same over bytes already in memory; `path` only names the file in the log line.
    bool LoadFromMemory(const uint8_t* data, size_t size, int32_t kind, const std::string& path);
    // Lets the entity load its children, then hands it its record's payload. False when idle or
    // saving, when the record is missing, or when the entity read past its payload.
    bool LoadEntity(SaveLoadEntity& entity);
    // An entity whose record was read whole but cannot be applied (it names what no longer
    // exists) says so from its LoadSelf; the file then lost something in this pass.
    void RefuseRecord() { ++m_refused; }
    // What the loaded file held that this pass has not applied so far: the names of records no
    // entity took (their objects are gone: the next save would drop them), plus the records
    // that were damaged or refused. Empty when everything was applied. Only while loaded.
    std::vector<std::string> GetLostRecords() const;

    State GetState() const { return m_state; }
    // Why the last Load or LoadFromMemory refused the file (the system's error, "empty",
    // "cut short: …", "checksum does not match: …", "format: …"); empty after one that succeeded.
    const std::string& GetLoadFailure() const { return m_failure; }

    // Renames a file of saves to its name followed by the suffix, so that the next save does not
    // destroy it: ".bad" for one that cannot be read. A file kept earlier under that name is kept
    // too: the first free one of "<suffix>", "<suffix>.2", "<suffix>.3", ... is taken, never one
    // that holds a file. The file is found under any letter case. `from` and `to` are the real
    // paths (`to` the last name tried); false when the rename failed.
    struct SetAside {
        std::string from;
        std::string to;
    };
    static bool KeepAside(const std::string& path, const char* suffix, SetAside& names);
    // Removes what interrupted writes of the file left beside it (see file_write); answers how
    // many files went.
    static int RemoveWriteLeftovers(const std::string& path);

    // The checksum of the bytes: walking from the last to the first, a running XOR of the bytes
    // seen, added after each byte to a 32-bit sum.
    static uint32_t Checksum(const uint8_t* data, size_t length);
    // XORs every byte with a key of its position; applying it twice restores the bytes.
    static void Scramble(uint8_t* data, size_t length);
    // Both at once, as a save and a load do them: answers the checksum of the first `length`
    // bytes, then scrambles them; `opening`, unscrambles them first and answers the checksum of
    // what they became. One walk from the end in pieces that stay in the cache between the two.
    // The scramble goes a word (eight bytes) at a time. The checksum goes sixteen bytes at a
    // time with SSE2, which every x86-64 processor has, its word loop then taking only the fewer
    // than sixteen bytes left at a piece's start; a build without SSE2 walks word by word.
    static uint32_t ChecksumAndScramble(uint8_t* data, size_t length, bool opening);

private:
    struct Record {
        std::string_view name; // in m_file
        size_t offset; // of the payload in m_file
        size_t length;
        bool taken = false; // an entity read it in this pass
        bool refused = false; // damaged, or refused by its entity
    };

    // Unscrambles, checks and indexes the file's bytes, read into m_out.
    bool accept(bool read, int32_t kind, const std::string& path);
    bool indexRecords();
    void release();

    State m_state = kIdle;
    std::string m_path;      // of the save being written
    std::string m_failure;   // why the last load was refused
    // The save being written, or the file loaded. One buffer kept for both between passes: the
    // next pass needs about as much, and fresh storage would be faulted in page by page.
    aByteWriter m_out;
    uint32_t m_count = 0;    // records written so far
    const uint8_t* m_file = nullptr; // the loaded file, unscrambled, in m_out
    size_t m_fileSize = 0;
    // By name, each name once; the names are viewed in the loaded file's bytes.
    std::vector<Record> m_records;
    int m_refused = 0; // RefuseRecord calls in this pass
};
