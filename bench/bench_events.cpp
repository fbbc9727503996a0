// GetNextEvent of an events manager holding 2,000 events of which none may fire: each names the
// room the player stands in, waits for five events that are done (five lookups by name) and has
// one win-item entry whose item is found in its room and not met, so every ask tests every event
// to its last condition and answers null. The reference runs the same tests in the same order on
// plain structures: a vector of events with their condition values, an ordered map of event names
// and rooms holding hash maps of their items' flags.
#include "Seekplay/Rooms/RoomBase.h"
#include "Seekplay/SpyEventsManager.h"
#include "Seekplay/SpyItem.h"
#include "bench_budget.h"
#include "bench_rooms.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kEvents = 2000;
constexpr int kDone = 100; // the events waited for, all done, ahead of the others
constexpr int kAfter = 5;

std::string DoneName(int i)
{
    return "Done" + std::to_string(i);
}
std::string AfterList(int i)
{
    std::string list;
    for (int k = 0; k < kAfter; ++k)
        list += (k ? ", " : "") + DoneName((i * 7 + k * 13) % kDone);
    return list;
}
std::string WinEntry(int i)
{
    return "Room" + std::to_string(i % vexo_bench::RoomsBench::kRooms) + ":Item"
        + std::to_string(i % vexo_bench::RoomsBench::kItems);
}

// The case as OneTimeInit wires it, without the dialogs and personages no condition here needs.
class BenchCase : public CInvestigation {
public:
    void Wire(CRoomsManager* rooms) { m_rooms = rooms; }
};

struct Fixture {
    vexo_bench::RoomsBench rooms { "events" };
    CRoomsManager manager;
    BenchCase investigation;
    CSpyEventsManager events;

    Fixture()
    {
        rooms.loadRooms(manager);
        if (!rooms.roomsReady(manager))
            std::abort();
        investigation.Load("gamedata:_Investigations/", "Bench");
        investigation.Wire(&manager);
        investigation.SetCurrentRoom(manager.GetRoom("Room0"));

        std::string text;
        for (int i = 0; i < kDone; ++i)
            text += "[EventBase]\nEventName = " + DoneName(i) + "\n";
        for (int i = 0; i < kEvents; ++i)
            text += "[EventBase]\nEventName = E" + std::to_string(i)
                + "\nLocation = Room0\nAfterEvents = " + AfterList(i)
                + "\nWinItemsList = " + WinEntry(i) + "\n";
        const std::filesystem::path file = rooms.dir / "GameData" / "_events.ini";
        std::ofstream(file, std::ios::binary) << text;
        events.SetInvestigation(&investigation);
        events.AddEvents("gamedata:_events.ini");
        events.Reset("Bench");
        if (events.GetEvents().size() != size_t(kDone + kEvents))
            std::abort();
        for (int i = 0; i < kDone; ++i)
            events.FindEvent(DoneName(i))->SetDone();
        if (events.GetNextEvent())
            std::abort();
    }
};

Fixture& TheFixture()
{
    static Fixture fixture;
    return fixture;
}

// ---- The same tests on plain structures.

struct PlainEvent {
    bool done = false;
    std::string location;
    std::vector<std::string> after;
    std::vector<std::string> winItems;
};

struct PlainCase {
    std::vector<PlainEvent> events;
    std::map<std::string, const PlainEvent*> byName;
    std::map<std::string, std::unordered_map<std::string, bool>> rooms; // item -> win met
    std::string currentRoom = "Room0";

    PlainCase()
    {
        events.reserve(kDone + kEvents);
        for (int i = 0; i < kDone; ++i)
            events.push_back(PlainEvent { true, "", {}, {} });
        for (int i = 0; i < kEvents; ++i) {
            PlainEvent event;
            event.location = "Room0";
            for (int k = 0; k < kAfter; ++k)
                event.after.push_back(DoneName((i * 7 + k * 13) % kDone));
            event.winItems.push_back(WinEntry(i));
            events.push_back(event);
        }
        for (int i = 0; i < kDone; ++i)
            byName.emplace(DoneName(i), &events[size_t(i)]);
        for (int i = 0; i < kEvents; ++i)
            byName.emplace("E" + std::to_string(i), &events[size_t(kDone + i)]);
        for (int r = 0; r < vexo_bench::RoomsBench::kRooms; ++r)
            for (int k = 0; k < vexo_bench::RoomsBench::kItems; ++k)
                rooms["Room" + std::to_string(r)]["Item" + std::to_string(k)] = false;
    }

    bool WinItems(const PlainEvent& event) const
    {
        for (const std::string& entry : event.winItems) {
            const size_t colon = entry.find(':');
            const std::string room = colon == std::string::npos ? "" : entry.substr(0, colon);
            const std::string item = colon == std::string::npos ? entry : entry.substr(colon + 1);
            const auto r = rooms.find(room);
            if (r == rooms.end())
                continue;
            const auto it = r->second.find(item);
            if (it == r->second.end())
                continue;
            if (!it->second)
                return false;
        }
        return true;
    }
    bool CanFire(const PlainEvent& event) const
    {
        if (!event.location.empty() && event.location != currentRoom)
            return false;
        for (const std::string& name : event.after) {
            const auto found = byName.find(name);
            if (found != byName.end() && !found->second->done)
                return false;
        }
        return event.winItems.empty() || WinItems(event);
    }
    const PlainEvent* Next() const
    {
        for (const PlainEvent& event : events)
            if (!event.done && CanFire(event))
                return &event;
        return nullptr;
    }
};

void BM_GetNextEvent(benchmark::State& state)
{
    Fixture& fixture = TheFixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(fixture.events.GetNextEvent());
}
BENCHMARK(BM_GetNextEvent)->Unit(benchmark::kMicrosecond);

void BM_PlainNextEvent(benchmark::State& state)
{
    static const PlainCase plain;
    if (plain.Next())
        std::abort();
    for (auto _ : state)
        benchmark::DoNotOptimize(plain.Next());
}
BENCHMARK(BM_PlainNextEvent)->Unit(benchmark::kMicrosecond);

} // namespace

VEXO_BENCH_MAIN({ { "BM_GetNextEvent", vexo_bench::kFrameMs, "a frame at 60 a second" } },
    { { "BM_GetNextEvent", "BM_PlainNextEvent" } })
