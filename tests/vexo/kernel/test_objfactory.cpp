/*
 * Exercises a registry that maps text keys to creators for one base class, and the ways of
 * building objects from it. Registration macros fill the registry for Shape during static
 * initialisation; Create then returns a new object the caller must delete, while Make and Place
 * can build in memory taken from a given resource. A placed object is ended by its deleter but its
 * memory stays with the resource. The registry is shared by all tests in the process, so those
 * that replace an entry save it first and put it back.
 */
#include "kernel/a_objfactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <memory_resource>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace {

class Shape {
public:
    // Virtual because objects are ended through a Shape pointer, both by delete and by an explicit
    // destructor call.
    virtual ~Shape() = default;
    virtual const char* GetClassName() const = 0;
};

class Item : public Shape {
public:
    A_OBJ_CLASS_KEY("Item")
    const char* GetClassName() const override { return GetClassStaticName(); }
};

class Door : public Shape {
public:
    A_OBJ_CLASS_KEY("Door")
    const char* GetClassName() const override { return GetClassStaticName(); }
};

namespace nested {
// Its key carries no namespace, and it derives from Item, so it must report its own name and not
// the inherited one.
class ZoomRoom : public Item {
public:
    A_OBJ_CLASS_KEY("ZoomRoom")
    const char* GetClassName() const override { return GetClassStaticName(); }
};
} // namespace nested

A_OBJ_REGISTER(Shape, Item);
A_OBJ_REGISTER(Shape, Door);
A_OBJ_REGISTER(Shape, nested::ZoomRoom);

// Turns the outcome into text so that an unknown key can be compared in the same table as a made
// class. The smart pointer takes ownership of what Create returns.
std::string classOf(const std::string& key)
{
    const std::unique_ptr<Shape> shape(aObjFactory<Shape>::Create(key));
    return shape ? shape->GetClassName() : "(null)";
}

TEST(ObjFactory, StaticRegistrationRunsBeforeMain)
{
    for (const char* key : {"Item", "Door", "ZoomRoom"}) {
        EXPECT_TRUE(aObjFactory<Shape>::IsRegistered(key)) << key;
        EXPECT_EQ(classOf(key), key);
    }
}

TEST(ObjFactory, KeysCompareByteWise)
{
    // Nothing is trimmed or folded: a changed case or a trailing blank makes another key, and an
    // empty key finds nothing.
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"Item", "Item"},
        {"item", "(null)"},
        {"ITEM", "(null)"},
        {"Item ", "(null)"},
        {"", "(null)"},
        {"Container", "(null)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(classOf(c.key), c.expected) << "key: [" << c.key << "]";
        EXPECT_EQ(aObjFactory<Shape>::IsRegistered(c.key), std::string(c.expected) != "(null)")
            << "key: [" << c.key << "]";
    }
}

// A creator whose class differs from the keys it is registered under, so the class name shows
// which creator ran.
Shape* createDoor() { return new Door(); }

TEST(ObjFactory, SecondRegistrationKeepsTheFirstCreator)
{
    // A refused registration must neither replace the creator nor add an entry, so the size is
    // compared as well as the class made.
    const size_t before = aObjFactory<Shape>::Registry().size();
    EXPECT_FALSE(aObjFactory<Shape>::Register("Item", &createDoor));
    EXPECT_EQ(classOf("Item"), "Item");
    EXPECT_EQ(aObjFactory<Shape>::Registry().size(), before);

    // Door2 stays registered after this test. The placement test that asks for it holds in any
    // order, because a key with a plain creator and an unknown key both give null.
    EXPECT_TRUE(aObjFactory<Shape>::Register("Door2", &createDoor));
    EXPECT_FALSE(aObjFactory<Shape>::Register("Door2", &createDoor));
    EXPECT_EQ(classOf("Door2"), "Door");
}

TEST(ObjFactory, PlacementFormBuildsTheRegisteredClassInGivenMemory)
{
    const auto* placement = aObjFactory<Shape>::FindPlacement(std::string_view("Door"));
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->size, sizeof(Door));
    EXPECT_EQ(placement->align, alignof(Door));
    // The caller provides memory of the reported size and alignment; construct only builds the
    // object there.
    alignas(Door) unsigned char memory[sizeof(Door)];
    Shape* door = placement->construct(memory);
    EXPECT_EQ(static_cast<void*>(door), static_cast<void*>(memory));
    EXPECT_STREQ(door->GetClassName(), "Door");
    // The memory is on the stack, so the object is ended by calling its destructor, not by delete.
    door->~Shape();

    // A key with a plain creator only, or none, has no placement form.
    EXPECT_EQ(aObjFactory<Shape>::FindPlacement("Door2"), nullptr);
    EXPECT_EQ(aObjFactory<Shape>::FindPlacement("door"), nullptr);
}

TEST(ObjFactory, ReplacedCreatorHidesThePlacementForm)
{
    auto& registry = aObjFactory<Shape>::Registry();
    // A copy of the entry, not a reference, as the next line overwrites the original.
    const auto saved = registry["ZoomRoom"];
    registry["ZoomRoom"] = &createDoor;
    EXPECT_EQ(aObjFactory<Shape>::FindPlacement("ZoomRoom"), nullptr);
    EXPECT_EQ(classOf("ZoomRoom"), "Door");
    registry["ZoomRoom"] = saved;
    // Putting the entry back restores the placement form too, so the form was hidden while the
    // creator was replaced, not lost.
    EXPECT_NE(aObjFactory<Shape>::FindPlacement("ZoomRoom"), nullptr);
}

// Counts its living objects.
class Counted : public Shape {
public:
    A_OBJ_CLASS_KEY("Counted")
    static inline int alive = 0;
    // Built and ended objects change the count by one each, so a forgotten or doubled destructor
    // shows up as a wrong total.
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    const char* GetClassName() const override { return GetClassStaticName(); }
};
A_OBJ_REGISTER(Shape, Counted);

// Its constructor never completes, which leaves memory taken but no object to own it.
class Throwing : public Shape {
public:
    A_OBJ_CLASS_KEY("Throwing")
    Throwing() { throw std::runtime_error("no"); }
    const char* GetClassName() const override { return GetClassStaticName(); }
};
A_OBJ_REGISTER(Shape, Throwing);

Shape* createCounted()
{
    return new Counted();
}

// Counts the calls that reach it; blocks still held when it ends are freed then.
class CountingResource : public std::pmr::memory_resource {
public:
    // Placed objects leave their memory with the resource, so the blocks still listed are released
    // here.
    ~CountingResource() override
    {
        for (const Block& block : held)
            std::pmr::new_delete_resource()->deallocate(block.memory, block.size, block.align);
    }
    struct Block {
        void* memory;
        size_t size;
        size_t align;
    };
    // Blocks in the order they were taken, so with a single allocation the first entry describes
    // it.
    std::vector<Block> held;
    size_t allocations = 0;
    size_t deallocations = 0;

private:
    void* do_allocate(size_t size, size_t align) override
    {
        ++allocations;
        void* memory = std::pmr::new_delete_resource()->allocate(size, align);
        held.push_back({ memory, size, align });
        return memory;
    }
    void do_deallocate(void* memory, size_t size, size_t align) override
    {
        ++deallocations;
        // The record goes before the memory does, or the destructor would free the same block a
        // second time.
        std::erase_if(held, [&](const Block& block) { return block.memory == memory; });
        std::pmr::new_delete_resource()->deallocate(memory, size, align);
    }
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override
    {
        // Two of these are never interchangeable, since each keeps a list of its own blocks.
        return this == &other;
    }
};

TEST(ObjFactoryMake, BuildsInTheGivenStorageOnlyClassesWithAPlacementForm)
{
    EXPECT_TRUE(aObjFactory<Shape>::Register("CountedByCreator", &createCounted));
    auto& registry = aObjFactory<Shape>::Registry();
    const auto saved = registry["ZoomRoom"];
    // The key still has a registered class that could be placed, but the replaced creator must
    // win, so Make falls back to it.
    registry["ZoomRoom"] = &createCounted;

    const struct {
        const char* key;
        const char* made; // the class answered, or null
        bool placed;
    } cases[] = {
        { "Counted", "Counted", true },
        { "CountedByCreator", "Counted", false }, // a creator only
        { "ZoomRoom", "Counted", false }, // its creator replaced
        { "counted", nullptr, false },
    };
    // Every case runs without a cache and then with one, as the cache may not change what is made
    // or where.
    for (const bool cached : { false, true }) {
        aObjFactory<Shape>::PlacementCache cache;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.key) + (cached ? " cached" : ""));
            // Declared before the object, so it outlives the object built in its memory even when
            // a check leaves the loop early.
            CountingResource storage;
            const int before = Counted::alive;
            auto shape = aObjFactory<Shape>::Make(c.key, storage, cached ? &cache : nullptr);
            if (!c.made) {
                EXPECT_EQ(shape, nullptr);
                EXPECT_EQ(storage.allocations, 0u);
                continue;
            }
            ASSERT_NE(shape, nullptr);
            EXPECT_STREQ(shape->GetClassName(), c.made);
            EXPECT_EQ(shape.get_deleter().placed, c.placed);
            EXPECT_EQ(Counted::alive, before + 1);
            if (c.placed) {
                // Asserted, not just expected, because the lines below read the first held block.
                ASSERT_EQ(storage.allocations, 1u);
                EXPECT_EQ(storage.held[0].memory, static_cast<void*>(shape.get()));
                EXPECT_EQ(storage.held[0].size, sizeof(Counted));
                EXPECT_EQ(storage.held[0].align, alignof(Counted));
            } else {
                EXPECT_EQ(storage.allocations, 0u);
            }
            // Ended once, its memory left to the storage's owner.
            shape.reset();
            EXPECT_EQ(Counted::alive, before);
            EXPECT_EQ(storage.deallocations, 0u);
        }
    }
    registry["ZoomRoom"] = saved;
    registry.erase("CountedByCreator");
}

TEST(ObjFactoryMake, PlacedClassOfOurOwnChoosing)
{
    CountingResource storage;
    const int before = Counted::alive;
    // The class is named in the code, so no key is looked up and the result is placed in the
    // storage like one from Make.
    auto shape = aObjFactory<Shape>::Place<Counted>(storage);
    ASSERT_EQ(storage.allocations, 1u);
    EXPECT_EQ(storage.held[0].memory, static_cast<void*>(shape.get()));
    EXPECT_TRUE(shape.get_deleter().placed);
    EXPECT_EQ(Counted::alive, before + 1);
    shape.reset();
    EXPECT_EQ(Counted::alive, before);
    EXPECT_EQ(storage.deallocations, 0u);
}

TEST(ObjFactoryMake, ConstructorThatThrowsGivesItsMemoryBack)
{
    CountingResource storage;
    EXPECT_THROW(aObjFactory<Shape>::Make("Throwing", storage), std::runtime_error);
    // One block taken and the same one returned: the failed build leaves nothing with the
    // resource, unlike a finished object.
    EXPECT_EQ(storage.allocations, 1u);
    EXPECT_EQ(storage.deallocations, 1u);
    EXPECT_TRUE(storage.held.empty());
}

TEST(ObjFactoryMake, CacheLooksEachKeyUpOnce)
{
    aObjFactory<Shape>::PlacementCache cache;
    const auto* door = cache.Find("Door");
    EXPECT_EQ(door, aObjFactory<Shape>::FindPlacement("Door"));
    EXPECT_EQ(cache.Find("nothing"), nullptr);
    // Within one build the first answer stands, whatever the registry does meanwhile.
    auto& registry = aObjFactory<Shape>::Registry();
    const auto saved = registry["Door"];
    registry["Door"] = &createCounted;
    // Asked directly, the registry would now give null for Door, because its creator was replaced;
    // the cache keeps the pointer from its first look-up.
    EXPECT_EQ(cache.Find("Door"), door);
    registry["Door"] = saved;
}

// A family that no class registers into.
class Untouched {
public:
    virtual ~Untouched() = default;
};

// Each base class has a registry of its own, so a key known for Shape is unknown here. The
// registry must already exist when first asked, with nothing having created it by registering.
TEST(ObjFactory, LookupsBeforeAnyRegistrationFindAnEmptyRegistry)
{
    EXPECT_FALSE(aObjFactory<Untouched>::IsRegistered("Item"));
    EXPECT_EQ(aObjFactory<Untouched>::Create("Item"), nullptr);
    EXPECT_TRUE(aObjFactory<Untouched>::Registry().empty());
}

TEST(ObjFactory, OwnersDerivingFromTheRegistryShareIt)
{
    struct ShapeManager : aObjFactory<Shape> { };
    const ShapeManager manager;
    const std::unique_ptr<Shape> shape(manager.Create("Door"));
    ASSERT_NE(shape, nullptr);
    EXPECT_STREQ(shape->GetClassName(), "Door");
    // The addresses are compared to show that deriving does not bring a second registry.
    EXPECT_EQ(&manager.Registry(), &aObjFactory<Shape>::Registry());
}

} // namespace
