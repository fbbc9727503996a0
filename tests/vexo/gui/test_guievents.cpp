#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "gui/a_guievents.h"
#include "support/test_support.h"

namespace {

using GUI::EventArgs;
using GUI::EventSet;
using GUI::PropertySet;

struct Props : PropertySet {
    Property visible, text;
    Props()
    {
        AddProperty("Visible", &visible);
        AddProperty("Text", &text);
    }
};

// Records which subscriber ran, in call order, and answers a fixed result.
struct Recorder {
    std::vector<int>* calls;
    int id;
    bool result;
    bool On(const EventArgs&)
    {
        calls->push_back(id);
        return result;
    }
};

using Binder = GUI::_memberBinder<Recorder, bool, const EventArgs&>;

TEST(PropertySet, NamesMatchInAnyCase)
{
    Props p;
    p.Set("visible", "0");
    EXPECT_TRUE(p.visible.assigned);
    EXPECT_EQ("0", p.visible.value);
    EXPECT_EQ("0", p.Get("VISIBLE"));
    p.Set("tExT", "hello");
    EXPECT_EQ("hello", p.text.value);
}

TEST(PropertySet, UnknownNamesAndDuplicatesAreLoggedAndChangeNothing)
{
    vexo_test::LogCapture log;
    Props p;
    PropertySet::Property other;
    p.AddProperty("VISIBLE", &other);
    p.AddProperty("Nothing", nullptr);
    p.Set("Visible", "1");
    EXPECT_TRUE(p.visible.assigned);
    EXPECT_FALSE(other.assigned);

    p.Set("Colour", "red");
    EXPECT_EQ("", p.Get("Colour"));
    EXPECT_TRUE(log.contains("PropertySet::AddProperty - property 'VISIBLE' already exists"));
    EXPECT_TRUE(log.contains("PropertySet::Set - property 'Colour' not found"));
    EXPECT_TRUE(log.contains("PropertySet::Get - property 'Colour' not found"));
    EXPECT_FALSE(log.contains("Nothing"));
}

TEST(PropertySet, BeginFillClearsAssignedButKeepsValues)
{
    Props p;
    p.BeginFillProperties();
    p.Set("Text", "from template"); // a template line, then the section's own
    p.Set("Visible", "1");
    EXPECT_TRUE(p.text.assigned);
    p.BeginFillProperties(); // the next section of the same object
    EXPECT_FALSE(p.text.assigned);
    EXPECT_FALSE(p.visible.assigned);
    EXPECT_EQ("from template", p.text.value);
}

TEST(EventSet, SubscribersRunInAddressOrderAndHandledIsOr)
{
    std::vector<int> calls;
    // Two recorders in one array: the first has the lower address whatever the subscribe order;
    // the binders' own addresses decide, so sort the expectation by them.
    Recorder rec[2] = {{&calls, 0, false}, {&calls, 1, true}};
    EventSet set;
    set.AddEvent("Click");
    auto* b1 = new Binder(&Recorder::On, &rec[1]);
    auto* b0 = new Binder(&Recorder::On, &rec[0]);
    set.SubscribeEvent("click", b1);
    set.SubscribeEvent("CLICK", b0);

    EventArgs args;
    set.LaunchEvent("Click", args);
    EXPECT_TRUE(args.handled);
    const std::vector<int> expected
        = reinterpret_cast<uintptr_t>(b0) < reinterpret_cast<uintptr_t>(b1) ? std::vector<int>{0, 1}
                                                                           : std::vector<int>{1, 0};
    EXPECT_EQ(expected, calls);

    // Neither returns true: handled stays false, and a true from the first does not stop the rest.
    rec[1].result = false;
    EventArgs again;
    set.LaunchEvent("Click", again);
    EXPECT_FALSE(again.handled);
    EXPECT_EQ(4u, calls.size());
}

TEST(EventSet, SameSubscriberTwiceKeepsOneConnection)
{
    std::vector<int> calls;
    Recorder rec{&calls, 7, false};
    EventSet set;
    set.AddEvent("Show");
    auto* binder = new Binder(&Recorder::On, &rec);
    GUI::EventConnection* first = set.SubscribeEvent("Show", binder);
    GUI::EventConnection* second = set.SubscribeEvent("Show", binder);
    EXPECT_EQ(first->event, second->event);
    EXPECT_EQ(binder, second->subscriber);
    EventArgs args;
    set.LaunchEvent("Show", args);
    EXPECT_EQ(std::vector<int>{7}, calls);
}

TEST(EventSet, UnknownEventGivesDeadConnectionAndNeverCalls)
{
    vexo_test::LogCapture log;
    std::vector<int> calls;
    Recorder rec{&calls, 1, true};
    EventSet set;
    set.AddEvent("Click");
    set.AddEvent("click");
    GUI::EventConnection* dead = set.SubscribeEvent("Clack", new Binder(&Recorder::On, &rec));
    ASSERT_NE(nullptr, dead);
    EXPECT_EQ(nullptr, dead->event);
    ASSERT_NE(nullptr, dead->subscriber);
    EXPECT_FALSE(dead->subscriber->call(EventArgs()));

    EventArgs args;
    set.LaunchEvent("Click", args);
    set.LaunchEvent("Clack", args);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(args.handled);
    EXPECT_TRUE(log.contains("EventSet::AddEvent - event click already exists"));
    EXPECT_TRUE(log.contains("EventSet::SubscribeEvent - event Clack not found"));
    EXPECT_TRUE(log.contains("EventSet::LaunchEvent - event 'Clack' not found"));
}

TEST(EventSet, UnsubscribeWithTheKeptConnection)
{
    std::vector<int> calls;
    Recorder rec{&calls, 1, true};
    EventSet set;
    set.AddEvent("Hide");
    GUI::EventConnection* c = set.SubscribeEvent("Hide", new Binder(&Recorder::On, &rec));
    c->event->Unsubscribe(c->subscriber);
    EventArgs args;
    set.LaunchEvent("Hide", args);
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(args.handled);
}

// A subscriber that changes the event's subscriptions while the event runs.
struct Mutator {
    GUI::Event* event = nullptr;
    GUI::Subscriber* victim = nullptr; // unsubscribed on the first call
    GUI::Subscriber* self = nullptr; // unsubscribes itself
    GUI::Subscriber* late = nullptr; // subscribed during the launch
    std::vector<int>* calls = nullptr;
    bool On(const EventArgs&)
    {
        calls->push_back(0);
        if (victim) {
            event->Unsubscribe(victim);
            victim = nullptr;
        }
        if (late) {
            event->Subscribe(late);
            late = nullptr;
        }
        if (self)
            event->Unsubscribe(self);
        return false;
    }
};

TEST(Event, SubscribeAndUnsubscribeDuringLaunchAreSafe)
{
    std::vector<int> calls;
    Recorder a{&calls, 1, false}, b{&calls, 2, false}, c{&calls, 3, false};
    GUI::Event event("Click");
    auto* ba = new Binder(&Recorder::On, &a);
    auto* bb = new Binder(&Recorder::On, &b);
    auto* bc = new Binder(&Recorder::On, &c);
    event.Subscribe(ba);
    event.Subscribe(bb);
    Mutator m;
    auto* bm = new GUI::_memberBinder<Mutator, bool, const EventArgs&>(&Mutator::On, &m);
    m.event = &event;
    m.calls = &calls;
    m.self = bm;
    m.late = bc;
    event.Subscribe(bm);

    // Whichever of a and b comes after the mutator is removed before it runs; whichever comes
    // before has already run. Removing both covers either order.
    m.victim = ba;
    EventArgs args;
    event.Launch(args);
    const auto addr = [](const void* p) { return reinterpret_cast<uintptr_t>(p); };
    const bool aRan = std::find(calls.begin(), calls.end(), 1) != calls.end();
    EXPECT_EQ(addr(ba) < addr(bm), aRan); // removed before its turn: not called
    EXPECT_EQ(calls.end(), std::find(calls.begin(), calls.end(), 3)); // added during: not yet
    event.Unsubscribe(bb);

    // The mutator unsubscribed itself and c was subscribed; the next launch calls only c.
    calls.clear();
    EventArgs second;
    event.Launch(second);
    EXPECT_EQ(std::vector<int>{3}, calls);
}

TEST(Event, ResubscribedDuringLaunchSurvivesTheLaunch)
{
    std::vector<int> calls;
    Recorder a{&calls, 1, false};
    GUI::Event event("Click");
    auto* ba = new Binder(&Recorder::On, &a);
    event.Subscribe(ba);
    struct Flip {
        GUI::Event* event;
        GUI::Subscriber* target;
        bool On(const EventArgs&)
        {
            event->Unsubscribe(target);
            event->Subscribe(target);
            return false;
        }
    } flip{&event, ba};
    event.Subscribe(new GUI::_memberBinder<Flip, bool, const EventArgs&>(&Flip::On, &flip));
    EventArgs args;
    event.Launch(args);
    calls.clear();
    EventArgs again;
    event.Launch(again);
    EXPECT_EQ(std::vector<int>{1}, calls); // still subscribed and alive (the sanitizer checks)
}

bool freeTrue(const EventArgs&)
{
    return true;
}

TEST(EventSet, FreeBinderForwards)
{
    EventSet set;
    set.AddEvent("Moved");
    set.SubscribeEvent("Moved", new GUI::_freeBinder<bool, const EventArgs&>(&freeTrue));
    GUI::WidgetEventArgs args;
    set.LaunchEvent("moved", args);
    EXPECT_TRUE(args.handled);
}

} // namespace
