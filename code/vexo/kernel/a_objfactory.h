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
#include <memory>
#include <memory_resource>
#include <new>
#include <string>
#include <string_view>
#include <vector>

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

    // Ends an object Make answered: one built in its owner's storage runs its destructor only
    // (the owner frees that storage whole), one made by its creator is deleted.
    struct Deleter {
        bool placed = false;
        void operator()(T* object) const noexcept
        {
            if (placed)
                object->~T();
            else
                delete object;
        }
    };
    using Ptr = std::unique_ptr<T, Deleter>;

    // The placement forms of the class keys one build names, each looked up once: a room names
    // a handful of classes for thousands of objects.
    class PlacementCache {
    public:
        const Placement* Find(std::string_view key)
        {
            for (const Entry& entry : m_entries) {
                if (entry.key == key)
                    return entry.placement;
            }
            m_entries.push_back({ std::string(key), FindPlacement(key) });
            return m_entries.back().placement;
        }

    private:
        struct Entry {
            std::string key;
            const Placement* placement = nullptr;
        };
        std::vector<Entry> m_entries;
    };

    // A new object of the class registered under the key: built in `storage` when the class has
    // a placement form (its memory goes back only when the owner frees the storage whole), made
    // by Create otherwise. Null when no class is registered under the key or it cannot be made.
    // A cache, when given, answers the placement forms of a build's keys.
    static Ptr Make(
        std::string_view key, std::pmr::memory_resource& storage, PlacementCache* cache = nullptr)
    {
        const Placement* placement = cache ? cache->Find(key) : FindPlacement(key);
        if (!placement)
            return Ptr(Create(std::string(key)), Deleter { false });
        return PlaceWith(placement->size, placement->align, storage, placement->construct);
    }

    // An object of class C built in `storage`, as Make builds a class with a placement form: for
    // owners that make a class of their own choosing beside the registered ones.
    template <class C> static Ptr Place(std::pmr::memory_resource& storage)
    {
        return PlaceWith(
            sizeof(C), alignof(C), storage, [](void* memory) -> T* { return ::new (memory) C(); });
    }

private:
    // `construct` builds the object in memory taken from `storage`, which takes that memory
    // back when the constructor throws.
    template <class Construct>
    static Ptr PlaceWith(
        size_t size, size_t align, std::pmr::memory_resource& storage, Construct construct)
    {
        void* memory = storage.allocate(size, align);
        try {
            return Ptr(construct(memory), Deleter { true });
        } catch (...) {
            storage.deallocate(memory, size, align);
            throw;
        }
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
// before main. Works with qualified class names (SpyEvents::EJumpToRoom). The flag is named by a
// counter, not by the line: files compiled together in one unit may register on the same line.
#define A_OBJ_REGISTER(Base, Class)                                                                \
    [[maybe_unused]] static const bool A_OBJ_CONCAT(s_aObjFactoryRegistered_, __COUNTER__)         \
        = aObjFactoryRegister<Base, Class>()
