#include "kernel/a_objfactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Shape {
public:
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
class ZoomRoom : public Item {
public:
    A_OBJ_CLASS_KEY("ZoomRoom")
    const char* GetClassName() const override { return GetClassStaticName(); }
};
} // namespace nested

A_OBJ_REGISTER(Shape, Item);
A_OBJ_REGISTER(Shape, Door);
A_OBJ_REGISTER(Shape, nested::ZoomRoom);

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

Shape* createDoor() { return new Door(); }

TEST(ObjFactory, SecondRegistrationKeepsTheFirstCreator)
{
    const size_t before = aObjFactory<Shape>::Registry().size();
    EXPECT_FALSE(aObjFactory<Shape>::Register("Item", &createDoor));
    EXPECT_EQ(classOf("Item"), "Item");
    EXPECT_EQ(aObjFactory<Shape>::Registry().size(), before);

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
    alignas(Door) unsigned char memory[sizeof(Door)];
    Shape* door = placement->construct(memory);
    EXPECT_EQ(static_cast<void*>(door), static_cast<void*>(memory));
    EXPECT_STREQ(door->GetClassName(), "Door");
    door->~Shape();

    // A key with a plain creator only, or none, has no placement form.
    EXPECT_EQ(aObjFactory<Shape>::FindPlacement("Door2"), nullptr);
    EXPECT_EQ(aObjFactory<Shape>::FindPlacement("door"), nullptr);
}

TEST(ObjFactory, ReplacedCreatorHidesThePlacementForm)
{
    auto& registry = aObjFactory<Shape>::Registry();
    const auto saved = registry["ZoomRoom"];
    registry["ZoomRoom"] = &createDoor;
    EXPECT_EQ(aObjFactory<Shape>::FindPlacement("ZoomRoom"), nullptr);
    EXPECT_EQ(classOf("ZoomRoom"), "Door");
    registry["ZoomRoom"] = saved;
    EXPECT_NE(aObjFactory<Shape>::FindPlacement("ZoomRoom"), nullptr);
}

// A family that no class registers into.
class Untouched {
public:
    virtual ~Untouched() = default;
};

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
    EXPECT_EQ(&manager.Registry(), &aObjFactory<Shape>::Registry());
}

} // namespace
