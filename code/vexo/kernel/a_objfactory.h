// aObjFactory<T>: the registry of creators by class key for one base class T. Data files name the
// class of each room, scene item, scene object and scripted event by a key; the registry turns
// that key into a new object. Concrete classes register themselves from static initialisers, so
// adding a class never touches the code that reads the data files.
//
// Self-registration, in the class's own translation unit:
//
//     class CSpyDoor : public CSpyItem {
//     public:
//         A_OBJ_CLASS_KEY("Door")
//         ...
//     };
//     A_OBJ_REGISTER(CSpyItem, CSpyDoor);
//
// A static library drops object files that nothing references, and with them their registrars:
// link the translation units of self-registering classes as object libraries (or whole archives)
// so every registrar runs before main.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <new>
#include <string>
#include <string_view>

template <class T>
class aObjFactory {
public:
    // Answers a new object, owned by the caller, or null when it cannot be allocated.
    using Creator = T* (*)();
    // Keys compare byte by byte: "item" and "Item" are different classes.
    using RegistryMap = std::map<std::string, Creator, std::less<>>;

    // How a class registered by A_OBJ_REGISTER is made in memory its owner provides: owners that
    // make thousands of objects at once keep them in storage of their own. `construct` builds
    // the object in `memory` (at least `size` bytes, aligned to `align`) and throws what the
    // constructor throws; the owner ends it with the destructor alone.
    struct Placement {
        size_t size = 0;
        size_t align = 0;
        T* (*construct)(void* memory) = nullptr;
        Creator creator = nullptr; // the creator registered beside it
    };
    using PlacementMap = std::map<std::string, Placement, std::less<>>;

    // Built on the first call, whichever registration or lookup comes first, so the order of the
    // static initialisers does not matter; destroyed at exit. Not guarded against concurrent first
    // calls: registration runs during static initialisation, lookups on the main thread.
    static RegistryMap& Registry()
    {
        static RegistryMap registry;
        return registry;
    }

    static bool IsRegistered(const std::string& key) { return Registry().count(key) != 0; }

    static PlacementMap& Placements()
    {
        static PlacementMap placements;
        return placements;
    }

    // False, and the first creator stays, when the key is registered already.
    static bool Register(const std::string& key, Creator creator)
    {
        return Registry().emplace(key, creator).second;
    }
    // Registers the creator and, when that creator is the one kept, its placement form.
    static bool Register(const std::string& key, const Placement& placement)
    {
        if (!Register(key, placement.creator))
            return false;
        Placements().insert_or_assign(key, placement);
        return true;
    }

    // The placement form of the class Create would make for the key, or null when there is none
    // (a class registered without one, or a creator replaced in the registry since): the owner
    // then makes the object with Create.
    static const Placement* FindPlacement(std::string_view key)
    {
        const auto placed = Placements().find(key);
        if (placed == Placements().end())
            return nullptr;
        const auto found = Registry().find(key);
        if (found == Registry().end() || found->second != placed->second.creator)
            return nullptr;
        return &placed->second;
    }

    // A new object of the class registered under the key, or null when none is.
    static T* Create(const std::string& key)
    {
        const auto found = Registry().find(key);
        if (found == Registry().end() || !found->second)
            return nullptr;
        return found->second();
    }
};

// The creator of class C for the registry of T: default construction, null when out of memory.
template <class T, class C>
T* aObjFactoryCreate()
{
    return new (std::nothrow) C();
}

// The placement creator of class C for the registry of T.
template <class T, class C>
T* aObjFactoryConstruct(void* memory)
{
    return ::new (memory) C();
}

// The registrar of class C: registers its creator, and its placement form, under
// C::GetClassStaticName().
template <class T, class C>
bool aObjFactoryRegister()
{
    typename aObjFactory<T>::Placement placement;
    placement.size = sizeof(C);
    placement.align = alignof(C);
    placement.construct = &aObjFactoryConstruct<T, C>;
    placement.creator = &aObjFactoryCreate<T, C>;
    return aObjFactory<T>::Register(C::GetClassStaticName(), placement);
}

// Inside a registered class: its registry key. The family's virtual GetClassName answers the same.
#define A_OBJ_CLASS_KEY(key)                                                                     \
    static const char* GetClassStaticName() { return key; }

#define A_OBJ_CONCAT_INNER(a, b) a##b
#define A_OBJ_CONCAT(a, b) A_OBJ_CONCAT_INNER(a, b)

// At namespace scope in the class's translation unit: registers Class in the registry of Base
// before main. Works with qualified class names (SpyEvents::EJumpToRoom).
#define A_OBJ_REGISTER(Base, Class)                                                              \
    [[maybe_unused]] static const bool A_OBJ_CONCAT(s_aObjFactoryRegistered_, __LINE__)          \
        = aObjFactoryRegister<Base, Class>()
