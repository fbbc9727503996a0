// Name tables shared between property and event sets that register the same names in the same
// order, and events that exist only once something subscribes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "gui/a_guievents.h"
#include "support/test_support.h"

namespace {

using GUI::EventArgs;
using GUI::EventSet;
using GUI::PropertySet;

// Registers the names in order, one record each.
struct NamedProps : PropertySet {
    std::vector<std::unique_ptr<Property>> records;
    explicit NamedProps(const std::vector<std::string>& names)
    {
        for (const std::string& name : names) {
            records.push_back(std::make_unique<Property>());
            AddProperty(name, records.back().get());
        }
    }
};

std::string flipCase(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    }
    return s;
}

// Names that share long beginnings, differ only past 8 or 16 characters, sit around the letters
// in ASCII, or carry bytes above 127 (never folded).
const std::vector<std::string>& trickyNames()
{
    static const std::vector<std::string> names = {"AutoRepeatRate", "AutoRepeatDelay",
        "AutoRepe", "AutoRep", "AutoRepeatRateX", "TextNormalColor", "TextNormalColour", "a", "B",
        "ab", "A_", "a[", "a@", "a`", "Z", "z_", "VeryLongPropertyNameNumberOne",
        "VeryLongPropertyNameNumberTwo", "\xC4pfel", "\xE4pfel", "1", "12345678", "123456789",
        "Tag"};
    return names;
}

TEST(PropertySetNames, EveryNameFindsItsOwnRecordInAnyCase)
{
    vexo_test::LogCapture log;
    NamedProps p(trickyNames());
    ASSERT_EQ(0u, log.count("already exists"));
    for (size_t i = 0; i < trickyNames().size(); ++i) {
        const std::string& name = trickyNames()[i];
        p.Set(flipCase(name), "v" + std::to_string(i));
        EXPECT_EQ("v" + std::to_string(i), p.records[i]->value) << name;
        EXPECT_EQ("v" + std::to_string(i), p.Get(name)) << name;
    }
    // Near misses: one character more or less, or a byte above 127 in the other case.
    for (const char* miss : {"AutoRepeatRat", "AutoRepeatDelayX", "aB_",
             "VeryLongPropertyNameNumberOn", "\xE4pfelx", "123456", "", "Ta"}) {
        const size_t before = log.count("not found");
        p.Set(miss, "x");
        EXPECT_EQ(before + 1, log.count("not found")) << miss;
    }
    // Duplicates in another case are refused; the first record keeps the name.
    PropertySet::Property extra;
    for (const std::string& name : trickyNames()) {
        p.AddProperty(flipCase(name), &extra);
        EXPECT_TRUE(log.contains(
            "PropertySet::AddProperty - property '" + flipCase(name) + "' already exists"))
            << name;
    }
    p.Set("tag", "last");
    EXPECT_EQ("last", p.records.back()->value);
    EXPECT_FALSE(extra.assigned);
}

TEST(PropertySetNames, SetsWithTheSameOrDivergingNamesStayApart)
{
    vexo_test::LogCapture log;
    NamedProps first({"Alpha", "Beta", "Gamma"});
    NamedProps same({"Alpha", "Beta", "Gamma"});
    NamedProps other({"Alpha", "Beta", "Delta"});
    NamedProps fewer({"Alpha"});

    first.Set("beta", "1");
    EXPECT_EQ("1", first.records[1]->value);
    EXPECT_FALSE(same.records[1]->assigned);
    EXPECT_FALSE(other.records[1]->assigned);

    other.Set("Gamma", "x"); // registered by its neighbours, not by it
    fewer.Set("Beta", "x");
    EXPECT_EQ(2u, log.count("not found"));
    other.Set("DELTA", "d");
    EXPECT_EQ("d", other.records[2]->value);

    // A later registration on one set does not reach the others that took the same path.
    PropertySet::Property late;
    fewer.AddProperty("Late", &late);
    fewer.Set("late", "yes");
    EXPECT_EQ("yes", late.value);
    first.Set("Late", "no");
    EXPECT_EQ(3u, log.count("not found"));
}

TEST(PropertySetNames, VeryManyNamesStayFoundAndUnique)
{
    std::vector<std::string> names;
    for (int i = 0; i < 300; ++i)
        names.push_back("Name" + std::to_string(i));
    vexo_test::LogCapture log;
    NamedProps p(names);
    NamedProps q(names);
    for (int i = 0; i < 300; i += 7) {
        p.Set("NAME" + std::to_string(i), "p");
        q.Set("name" + std::to_string(i), "q");
        EXPECT_EQ("p", p.records[i]->value) << i;
        EXPECT_EQ("q", q.records[i]->value) << i;
    }
    PropertySet::Property extra;
    p.AddProperty("NAME299", &extra);
    p.AddProperty("name3", &extra);
    EXPECT_EQ(2u, log.count("already exists"));
    p.AddProperty("Name300", &extra);
    p.Set("name300", "new");
    EXPECT_EQ("new", extra.value);
}

TEST(PropertySetNames, SetsBuiltOnSeveralThreadsAtOnce)
{
    // Every thread takes the same new path, so they race to make the same shared tables.
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("Raced" + std::to_string(i));
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&names, &failures, t] {
            for (int round = 0; round < 50; ++round) {
                NamedProps p(names);
                for (size_t i = 0; i < names.size(); i += 5) {
                    p.Set(flipCase(names[i]), "v");
                    if (p.records[i]->value != "v")
                        ++failures[t];
                }
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), failures);
}

struct Counter {
    int calls = 0;
    bool On(const EventArgs&)
    {
        ++calls;
        return true;
    }
};
using CounterBinder = GUI::_memberBinder<Counter, bool, const EventArgs&>;

TEST(EventSetNames, EventsNobodySubscribedLaunchQuietly)
{
    vexo_test::LogCapture log;
    EventSet set;
    for (const char* name : {"Click", "Show", "Hide"})
        set.AddEvent(name);
    EventArgs args;
    set.LaunchEvent("click", args);
    set.LaunchEvent("HIDE", args);
    EXPECT_FALSE(args.handled);
    EXPECT_TRUE(log.lines().empty());

    // Subscribing in another case makes the event under its registered name.
    Counter counter;
    GUI::EventConnection* c = set.SubscribeEvent("sHOW", new CounterBinder(&Counter::On, &counter));
    ASSERT_NE(nullptr, c->event);
    EXPECT_EQ("Show", c->event->GetName());
    set.LaunchEvent("Show", args);
    EXPECT_TRUE(args.handled);
    EXPECT_EQ(1, counter.calls);
}

TEST(EventSetNames, ConnectionsStayValidAsMoreEventsAreMadeAndAdded)
{
    EventSet set;
    set.AddEvent("First");
    set.AddEvent("Second");
    Counter a, b, late;
    GUI::EventConnection* ca = set.SubscribeEvent("Second", new CounterBinder(&Counter::On, &a));
    GUI::EventConnection* cb = set.SubscribeEvent("First", new CounterBinder(&Counter::On, &b));
    // An event registered after subscriptions exist, as a derived class or game code may.
    set.AddEvent("Late");
    GUI::EventConnection* cl = set.SubscribeEvent("late", new CounterBinder(&Counter::On, &late));
    ASSERT_NE(nullptr, cl->event);
    EXPECT_EQ("Second", ca->event->GetName());
    EXPECT_EQ("First", cb->event->GetName());

    EventArgs args;
    for (const char* name : {"First", "Second", "Late"})
        set.LaunchEvent(name, args);
    EXPECT_EQ(1, a.calls);
    EXPECT_EQ(1, b.calls);
    EXPECT_EQ(1, late.calls);

    // The kept connection still unsubscribes after the others were made.
    ca->event->Unsubscribe(ca->subscriber);
    set.LaunchEvent("Second", args);
    EXPECT_EQ(1, a.calls);
}

} // namespace
