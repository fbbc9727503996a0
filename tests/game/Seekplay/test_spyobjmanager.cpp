/*
 * Checks an object manager from description files to save record and back. A Room writes the two
 * files into a temporary folder and has the manager build its objects from them; the tests then
 * read the objects' merged keys, look them up, clone them, or save one room's state and load it
 * into a second room built separately. The kinds defined here are registered before the tests run:
 * one records its keys, one has a longer payload, one misreports its name and two count their
 * living instances. The save tests depend on the exact byte layout, so a change of payload or name
 * format has to be carried into their offsets.
 */
#include "Seekplay/SpyObjManager.h"

#include "game/Seekplay/spyobject_fixture.h"
#include "kernel/a_options.h"
#include "kernel/a_section_view.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

using spyobject_test::disturb;
using spyobject_test::Snapshot;

namespace {

using Keys = std::vector<std::pair<std::string, std::string>>;

// Keeps every key of its section as Init sees it, in order, and answers its Class value as its
// class name: stands in for the registered kinds so a test sees the merged description itself.
class KeyRecorder : public CSpyObject {
public:
    // Holds strings of its own, so a test can compare the list after CreateObjects has returned,
    // whatever became of the section it was read from.
    Keys keys;

    // Answers the merged Class value, which m_class receives in Init; before Init has run the
    // answer is an empty string.
    std::string GetClassName() const override { return m_class; }
    void Init(const std::string& name, const std::string& roomName, const aSectionView& section,
        const std::string& roomFolder) override
    {
        CSpyObject::Init(name, roomName, section, roomFolder);
        // Walks the section in its own order and does no sorting or merging, so the recorded list
        // shows both which value won and which place its key kept.
        for (const auto& [key, value] : section.Keys())
            keys.emplace_back(key, value);
        m_class = section.GetStringDef("Class", "");
    }

private:
    std::string m_class;
};

CSpyObject* createRecorder()
{
    // Each call gives a new object, and the caller takes ownership of the raw pointer, as with the
    // other creators in the registry.
    return new KeyRecorder();
}

// Puts KeyRecorder in place of the registry's creators for the keys while it lives.
class RecorderKinds {
public:
    // Saves what each key held before replacing it, because the registry is shared by the whole
    // test program. The keys given must differ from each other: a repeated key would save
    // createRecorder as its second earlier value, and the destructor, restoring in the same order,
    // would leave the recorder in place.
    explicit RecorderKinds(std::initializer_list<const char*> keys)
    {
        auto& registry = aObjFactory<CSpyObject>::Registry();
        for (const char* key : keys) {
            const auto found = registry.find(key);
            // An absent key is saved as nullopt rather than as a null creator, which lets the
            // destructor tell "put the old creator back" from "remove the key again". This has to
            // come before the assignment below, which would overwrite the creator to be saved.
            m_saved.emplace_back(
                key, found == registry.end() ? std::nullopt : std::optional(found->second));
            registry[key] = &createRecorder;
        }
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests get the real kinds
    // back.
    ~RecorderKinds()
    {
        auto& registry = aObjFactory<CSpyObject>::Registry();
        for (const auto& [key, creator] : m_saved) {
            if (creator)
                registry[key] = *creator;
            else
                registry.erase(key);
        }
    }
    // A copy would put the old creators back at its own end, while the original was still meant to
    // keep the recorders in place.
    RecorderKinds(const RecorderKinds&) = delete;
    RecorderKinds& operator=(const RecorderKinds&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<aObjFactory<CSpyObject>::Creator>>> m_saved;
};

// A kind with a longer payload: the base bytes, a tag ended by a zero byte, then a u32.
class TaggedObject : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("test_tagged")
    std::string tag = "tag";
    uint32_t value = 0;

    std::string GetClassName() const override { return GetClassStaticName(); }
    // Writes the base part first, then the tag and the number. LoadSelf and SkipPayload must
    // follow the same order and sizes. With the default tag the additions take 4 + 4 = 8 bytes, so
    // the payload is 38 + 8 = 46 bytes.
    void SaveSelf(SaveLoadSystem& system, aByteWriter& out) override
    {
        CSpyObject::SaveSelf(system, out);
        out.writeString(tag);
        out.writeU32(value);
    }
    void LoadSelf(SaveLoadSystem& system, aByteReader& in) override
    {
        // Goes through the payload on a copy of the reader first, so a payload that is cut short
        // is refused before the object takes anything from it. The copy has its own position; the
        // real reader still stands at the start when the base class reads from it.
        aByteReader probe = in;
        if (!SkipPayload(probe)) {
            // Marks the caller's reader as failed, since the failure of the probe stays in the
            // copy.
            in.fail();
            return;
        }
        CSpyObject::LoadSelf(system, in);
        tag = in.readString();
        value = in.readU32();
    }
    // Steps over one payload without changing the object, which is why it can be const and can
    // serve as the check in LoadSelf. The base part has to be skipped first, as the tag begins
    // right after it.
    bool SkipPayload(aByteReader& in) const override
    {
        if (!CSpyObject::SkipPayload(in))
            return false;
        in.readString();
        // The four bytes of the u32 value. Failure is asked for once, after both steps, so a tag
        // without an end and a missing number give the same answer.
        in.skip(4);
        return !in.failed();
    }
    void CopyFrom(const CSpyObject& other) override
    {
        CSpyObject::CopyFrom(other);
        // A source of another kind still gives its base values; tag and value then stay as they
        // were.
        if (const auto* tagged = dynamic_cast<const TaggedObject*>(&other)) {
            tag = tagged->tag;
            value = tagged->value;
        }
    }
};
A_OBJ_REGISTER(CSpyObject, TaggedObject);

// Registered under one key but answering another.
class MisnamedObject : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("test_misnamed")
    std::string GetClassName() const override { return "test_other"; }
};
A_OBJ_REGISTER(CSpyObject, MisnamedObject);

// Counts its living objects: one registered with its placement form, one with a plain creator
// only, so a room holds objects of both makings.
class CountedObject : public CSpyObject {
public:
    A_OBJ_CLASS_KEY("test_counted")
    static inline int alive = 0;
    // PlainCountedObject runs this constructor too, so one counter covers both kinds. Tests
    // compare it with a count taken beforehand instead of with zero.
    CountedObject() { ++alive; }
    ~CountedObject() override { --alive; }
    std::string GetClassName() const override { return GetClassStaticName(); }
};
A_OBJ_REGISTER(CSpyObject, CountedObject);

// Inherits the counting but is registered by hand below with an ordinary creator function, where
// CountedObject goes through A_OBJ_REGISTER.
class PlainCountedObject : public CountedObject {
public:
    std::string GetClassName() const override { return "test_plain_counted"; }
};
CSpyObject* createPlainCounted()
{
    return new PlainCountedObject();
}
// The initialiser is there for its side effect: it registers the kind while the program starts,
// before a test can build a room. The bool merely gives the call a place at namespace scope, hence
// maybe_unused.
[[maybe_unused]] const bool g_plainCountedRegistered
    = aObjFactory<CSpyObject>::Register("test_plain_counted", &createPlainCounted);

// A room's object manager built from description files written into a private folder; a file
// given as nullopt is not written at all.
struct Room {
    // Declared before the manager, so it is destroyed after it: the folder outlives the objects
    // built from it.
    vexo_test::TempDir dir;
    CSpyObjManager objects;

    // The files must be written before CreateObjects is called. An empty string still makes an
    // empty file, while nullopt leaves the path pointing at nothing; the manager is given both
    // paths in either case. The room name "Hall" is what later gives the save name "SpyObjManager
    // : Hall".
    Room(const std::optional<std::string>& layouts, const std::optional<std::string>& ini)
    {
        if (layouts)
            dir.write("layouts.list", *layouts);
        if (ini)
            dir.write("objects.ini", *ini);
        objects.CreateObjects(
            dir.file("objects.ini"), dir.file("layouts.list"), "Hall", dir.path());
    }

    std::vector<std::string> names() const
    {
        std::vector<std::string> result;
        for (const auto& object : objects.GetObjects())
            result.push_back(object->GetName());
        return result;
    }

    void resetAll()
    {
        for (const auto& object : objects.GetObjects())
            object->Reset();
    }

    // Every object reset, then given values of its own (the i-th from seed + 10 i + 10).
    void resetAndDisturb(float seed = 0)
    {
        resetAll();
        // The seed grows before it is used, so with the default of 0 the first three objects get
        // 10, 20 and 30. Different values per object let a test notice state that was loaded into
        // the wrong one.
        for (const auto& object : objects.GetObjects())
            disturb(*object, seed += 10);
    }

    std::vector<Snapshot> snapshots() const
    {
        std::vector<Snapshot> result;
        for (const auto& object : objects.GetObjects())
            result.emplace_back(*object);
        return result;
    }
};

// A save entity that writes the bytes it is given under a record name: a record made by hand.
class RawRecord : public SaveLoadEntity {
public:
    // The name has to equal the save name of the manager that is to load the record; the bytes are
    // written exactly as given, with no count or length added here.
    RawRecord(const std::string& name, std::vector<uint8_t> bytes)
        : SaveLoadEntity(name)
        , m_bytes(std::move(bytes))
    {
    }
    void SaveSelf(SaveLoadSystem&, aByteWriter& out) override
    {
        out.writeBytes(m_bytes.data(), m_bytes.size());
    }
    void LoadSelf(SaveLoadSystem&, aByteReader&) override { }

private:
    std::vector<uint8_t> m_bytes;
};

// Writes a save holding the entity's record (and its children's) and answers its path.
std::string saveTo(const vexo_test::TempDir& dir, SaveLoadEntity& entity)
{
    // The file name is fixed, so a second save into the same folder goes to the same path. Tests
    // therefore load a save before they make the next one there.
    SaveLoadSystem system;
    const std::string path = dir.file("game.sav");
    system.BeginSave(path, 255);
    system.SaveEntity(entity);
    EXPECT_TRUE(system.Finish());
    return path;
}

std::string saveBytes(const vexo_test::TempDir& dir, const std::vector<uint8_t>& bytes)
{
    // Uses the save name of a Room's manager, so that loadFrom hands these bytes to the manager as
    // if it had written them itself.
    RawRecord record("SpyObjManager : Hall", bytes);
    return saveTo(dir, record);
}

// Loads the manager's record from the save: LoadEntity's answer.
bool loadFrom(const std::string& path, CSpyObjManager& objects)
{
    SaveLoadSystem system;
    EXPECT_TRUE(system.Load(path, 255));
    // The answer is kept aside so that Finish is called after a refused record as well as after a
    // good one.
    const bool loaded = system.LoadEntity(objects);
    system.Finish();
    return loaded;
}

// The manager's record as SaveSelf writes it.
std::vector<uint8_t> recordOf(CSpyObjManager& objects)
{
    // Calls SaveSelf directly and copies the bytes out before the writer is gone. The result
    // begins with the manager's own count, without anything the save file puts around a record, so
    // offsets in the tests can be counted from 0.
    SaveLoadSystem system;
    aByteWriter out;
    objects.SaveSelf(system, out);
    return std::vector<uint8_t>(out.data(), out.data() + out.size());
}

// The record of a room whose objects are named and described by the layout lines, each object
// disturbed with its own seed.
std::vector<uint8_t> savedRecordOf(const std::string& layouts, const std::string& ini = "")
{
    Room saved(layouts, ini);
    // Starting from 10, the objects get the seeds 20, 30 and 40, and so differ from a room that
    // has merely been reset.
    saved.resetAndDisturb(10);
    return recordOf(saved.objects);
}

// These lines give A and B, both plain rectangles. Tests that need the third object, with a longer
// payload, pass kTaggedC as objects.ini, which puts C after them.
const char* const kThreeObjects = "@A {X=1, Y=1, Width=10, Height=10}\n"
                                  "@B {X=2, Y=2, Width=20, Height=20}\n";
const char* const kTaggedC = "[C]\nClass=test_tagged\nX=3\nY=3\nWidth=5\nHeight=5\n";

} // namespace

// ---- Building from the description files ----------------------------------------------------

TEST(SpyObjManagerCreate, MergedDescriptionOfLayoutLinesAndObjectsIni)
{
    // Must be in place before a Room is built, and covers the three class names that the cases
    // below use. A case with another class would need its name added here, or the cast to
    // KeyRecorder further down would fail or the object would not be made.
    const RecorderKinds recorders({ "object", "image", "animation" });
    const struct {
        const char* what;
        const char* layouts;
        const char* ini;
        // Objects in creation order, each with its keys in order. Keys keep the place where they
        // first appeared and take the last value: "Lamp {X=1, Y=1}" with "[Lamp] X=100, ZoomX=2"
        // gives Class image, Image Lamp, X 100, Y 1, ZoomX 2. Class and Image come first because a
        // layout line supplies them before its braces are read; a line with the at sign supplies
        // Class object and no Image.
        std::vector<std::pair<std::string, Keys>> expected;
    } cases[] = {
        { "at sign: a rectangle without image", "@Rect {X=1, Y=2, Width=30, Height=40}", "",
            { { "Rect",
                { { "Class", "object" }, { "X", "1" }, { "Y", "2" }, { "Width", "30" },
                    { "Height", "40" } } } } },
        { "plain name: an image of that name", "Lamp {X=5, Y=6}", "",
            { { "Lamp",
                { { "Class", "image" }, { "Image", "Lamp" }, { "X", "5" }, { "Y", "6" } } } } },
        { "Class in the braces", "Fire {Class=animation, X=1}", "",
            { { "Fire", { { "Class", "animation" }, { "Image", "Fire" }, { "X", "1" } } } } },
        { "blanks around keys and values", "Lamp {  X  =  5 ,\tY=6\t}", "",
            { { "Lamp",
                { { "Class", "image" }, { "Image", "Lamp" }, { "X", "5" }, { "Y", "6" } } } } },
        { "blanks of every kind, and keys or values that are blank or empty",
            "Lamp {\v\fX\t=\t5\f\v, = 7,Y=,Z =  , W= a b }", "",
            { { "Lamp",
                { { "Class", "image" }, { "Image", "Lamp" }, { "X", "5" }, { "", "7" }, { "Y", "" },
                    { "Z", "" }, { "W", "a b" } } } } },
        { "keys sharing a first byte stay apart, a key set again keeps its place",
            "@A {Xa=1, Xb=2, X=3, Xa=4, Width=5, W=6, Xb=7}", "",
            { { "A",
                { { "Class", "object" }, { "Xa", "4" }, { "Xb", "7" }, { "X", "3" },
                    { "Width", "5" }, { "W", "6" } } } } },
        { "an empty key set twice", "@A {=1, X=2, =3}", "",
            { { "A", { { "Class", "object" }, { "", "3" }, { "X", "2" } } } } },
        { "the last line without a line break, empty lines between", "\n\n@A {X=1}\n\n\n@B {X=2}",
            "",
            { { "A", { { "Class", "object" }, { "X", "1" } } },
                { "B", { { "Class", "object" }, { "X", "2" } } } } },
        { "objects.ini sections whose names look alike reach only their own objects",
            "@O10 {X=1}\n@O1 {X=2}\n@Oxp {X=0}\n@P0 {X=3}\n@O0 {X=4}\n", "[O10]\nY=5\n[O0]\nY=6\n",
            { { "O10", { { "Class", "object" }, { "X", "1" }, { "Y", "5" } } },
                { "O1", { { "Class", "object" }, { "X", "2" } } },
                { "Oxp", { { "Class", "object" }, { "X", "0" } } },
                { "P0", { { "Class", "object" }, { "X", "3" } } },
                { "O0", { { "Class", "object" }, { "X", "4" }, { "Y", "6" } } } } },
        { "no opening brace", "Lamp X=5, Y=6}", "", {} },
        { "no closing brace", "Lamp {X=5, Y=6", "", {} },
        { "closing brace only before the opening one", "Lamp } X=5 {", "", {} },
        { "a key twice keeps the later value", "Lamp {X=1, X=2, Image=Other}", "",
            { { "Lamp", { { "Class", "image" }, { "Image", "Other" }, { "X", "2" } } } } },
        { "tokens without '=' and empty tokens", "Lamp {,, junk, X=1,}", "",
            { { "Lamp", { { "Class", "image" }, { "Image", "Lamp" }, { "X", "1" } } } } },
        { "a value holding '='", "Lamp {Image=a=b}", "",
            { { "Lamp", { { "Class", "image" }, { "Image", "a=b" } } } } },
        { "the name ends at the last blank before the brace", "Old Lamp  {X=1}", "",
            { { "Old Lamp ", { { "Class", "image" }, { "Image", "Old Lamp " }, { "X", "1" } } } } },
        { "no blank before the brace: the whole line", "Lamp{X=1}", "",
            { { "Lamp{X=1}", { { "Class", "image" }, { "Image", "Lamp{X=1}" }, { "X", "1" } } } } },
        { "empty name", " {X=1}", "", {} },
        { "only the first pair of braces", "Lamp {X=1} {Y=2}", "",
            { { "Lamp", { { "Class", "image" }, { "Image", "Lamp" }, { "X", "1" } } } } },
        { "line breaks of any kind", "@A {X=1}\r\n\r\n@B {X=2}\r\n", "",
            { { "A", { { "Class", "object" }, { "X", "1" } } },
                { "B", { { "Class", "object" }, { "X", "2" } } } } },
        { "PrevObject places a section after its layout object, other sections follow the layout",
            "@A {X=1}\n@B {X=2}\n",
            "[Solo]\nClass=object\nX=0\n[Follow]\nClass=object\nPrevObject=A\nX=3\n",
            { { "A", { { "Class", "object" }, { "X", "1" } } },
                { "Follow", { { "Class", "object" }, { "PrevObject", "A" }, { "X", "3" } } },
                { "B", { { "Class", "object" }, { "X", "2" } } },
                { "Solo", { { "Class", "object" }, { "X", "0" } } } } },
        { "objects.ini overrides a key and keeps the layout's others", "Lamp {X=1, Y=1}",
            "[Lamp]\nX=100\nZoomX=2\n",
            { { "Lamp",
                { { "Class", "image" }, { "Image", "Lamp" }, { "X", "100" }, { "Y", "1" },
                    { "ZoomX", "2" } } } } },
        { "objects.ini overrides the class", "Lamp {X=1}", "[Lamp]\nClass=animation\n",
            { { "Lamp", { { "Class", "animation" }, { "Image", "Lamp" }, { "X", "1" } } } } },
        { "PrevObject naming an objects.ini section keeps file order", "@L {X=1}",
            "[Two]\nClass=object\nPrevObject=One\n[One]\nClass=object\n",
            { { "L", { { "Class", "object" }, { "X", "1" } } },
                { "Two", { { "Class", "object" }, { "PrevObject", "One" } } },
                { "One", { { "Class", "object" } } } } },
        { "a section without keys adds nothing", "", "[Empty]\n[Full]\nClass=object\n",
            { { "Full", { { "Class", "object" } } } } },
        { "two sections of one name in objects.ini merge", "", "[S]\nClass=object\nX=1\n[S]\nX=2\n",
            { { "S", { { "Class", "object" }, { "X", "2" } } } } },
        { "a key twice in one objects.ini section keeps the later value in the layout's place",
            "Lamp {X=1}", "[Lamp]\nY=2\nImage=Other\nY=3\nClass=animation\n",
            { { "Lamp",
                { { "Class", "animation" }, { "Image", "Other" }, { "X", "1" },
                    { "Y", "3" } } } } },
        { "a section of objects.ini alone keeps its first order and later values", "",
            "[S]\nX=1\nClass=object\nX=2\n[S]\nClass=image\n",
            { { "S", { { "X", "2" }, { "Class", "image" } } } } },
        { "a name listed twice: keys and followers reach both", "@A {X=1}\n@A {X=2}\n",
            "[F]\nClass=object\nPrevObject=A\n[A]\nY=9\n",
            { { "A", { { "Class", "object" }, { "X", "1" }, { "Y", "9" } } },
                { "F", { { "Class", "object" }, { "PrevObject", "A" } } },
                { "A", { { "Class", "object" }, { "X", "2" }, { "Y", "9" } } },
                { "F", { { "Class", "object" }, { "PrevObject", "A" } } } } },
    };
    for (const auto& c : cases) {
        // An ini of "" is written as an empty file here, so these cases exercise the merging with
        // both files present.
        Room room(std::string(c.layouts), std::string(c.ini));
        std::vector<std::pair<std::string, Keys>> made;
        for (const auto& object : room.objects.GetObjects()) {
            // A null result means that some other kind was created, and its keys could not be
            // inspected; the test stops there instead of following the pointer.
            const auto* recorder = dynamic_cast<const KeyRecorder*>(object.get());
            ASSERT_NE(recorder, nullptr) << c.what;
            made.emplace_back(object->GetName(), recorder->keys);
        }
        // One comparison covers the number of objects, their names and order, and the order and
        // values of their keys. An empty expected list means that the line must make no object.
        EXPECT_EQ(made, c.expected) << c.what;
    }
}

// The values stay where the files hold them until the object reads them: each must end where its
// token or line ends, also at the very end of a file without a line break.
TEST(SpyObjManagerCreate, ObjectsReadTheMergedValuesOfBothFiles)
{
    vexo_test::LogCapture log;
    Room room("@A {X=7, Y=8, Width=30, Height=40, Color=ff00ff00, ZoomX=1.5,AlphaClick=0}\n"
              "@B {X=1,Y=2,Color=12}",
        "[A]\nZoomY=0.25\nBlendMode=2\nColor=80ff0000\nX=70\n[B]\nWidth=5\nHeight=6\nZoomX=2");
    ASSERT_EQ(room.names(), (std::vector<std::string> { "A", "B" }));
    const CSpyObject* a = room.objects.GetObjects()[0].get();
    // X comes from objects.ini (70 replaces 7) and Y from the layout line (8), so one vector is
    // put together from both files.
    EXPECT_EQ(a->GetDefaultPosition(), aVector2(70, 8));
    EXPECT_EQ(a->GetDefaultZoom(), aVector2(1.5f, 0.25f));
    EXPECT_EQ(a->GetDefaultColor(), 0x80ff0000u);
    EXPECT_EQ(a->GetBlendMode(), 2);
    EXPECT_EQ(a->GetAlphaClick(), 0);
    const CSpyObject* b = room.objects.GetObjects()[1].get();
    EXPECT_EQ(b->GetDefaultPosition(), aVector2(1, 2));
    // The value is hexadecimal and ends at the closing brace: "12" is read as 0x12, not as twelve.
    EXPECT_EQ(b->GetDefaultColor(), 0x12u);
    // ZoomX is the last text of objects.ini, with no line break after it; ZoomY is given nowhere
    // and stays 1.
    EXPECT_EQ(b->GetDefaultZoom(), aVector2(2, 1));
    room.resetAll();
    // The rectangle is measured with the zoom: width 5 x 2 = 10 and height 6 x 1 = 6. It needs the
    // reset above, because building sets the default values and leaves the current ones alone.
    EXPECT_EQ(b->GetRect(), aRect(1, 2, 10, 6));
    EXPECT_TRUE(log.lines().empty());
}

TEST(SpyObjManagerCreate, AtSignLineMakesAPlainRectangleThatIsNotReset)
{
    vexo_test::LogCapture log;
    Room room("@Hot {X = 10, Y = 20, Width = 30, Height = 40}\n", std::nullopt);
    ASSERT_EQ(room.objects.GetCount(), 1u);
    CSpyObject* hot = room.objects.GetObject("Hot");
    ASSERT_NE(hot, nullptr);
    // Compares the exact type, since a cast would also accept a derived kind such as an image.
    EXPECT_EQ(typeid(*hot), typeid(CSpyObject));
    EXPECT_EQ(hot->GetRoomName(), "Hall");
    // The description went into the defaults; the current position stays at the origin until Reset
    // copies them over.
    EXPECT_EQ(hot->GetPosition(), aVector2(0, 0));
    hot->Reset();
    EXPECT_EQ(hot->GetRect(), aRect(10, 20, 30, 40));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(room.objects.GetSaveName(), "SpyObjManager : Hall");
}

TEST(SpyObjManagerCreate, MissingFilesMakeNoObjectsSilently)
{
    vexo_test::LogCapture log;
    Room room(std::nullopt, std::nullopt);
    EXPECT_EQ(room.objects.GetCount(), 0u);
    EXPECT_EQ(room.objects.GetSaveName(), "SpyObjManager : Hall");
    Room layoutsOnly("@A {X=1, Y=1}\n", std::nullopt);
    Room iniOnly(std::nullopt, "[B]\nClass=object\nX=1\nY=1\n");
    EXPECT_EQ(layoutsOnly.names(), std::vector<std::string> { "A" });
    EXPECT_EQ(iniOnly.names(), std::vector<std::string> { "B" });
    EXPECT_TRUE(log.lines().empty());
}

TEST(SpyObjManagerCreate, ClassProblemsAreLoggedAndTheRestIsMade)
{
    vexo_test::LogCapture log;
    Room room("@A {X=1, Y=1}\n@Odd {Class=nosuch, X=1, Y=1}\n",
        "[Ghost]\nX=5\nY=5\n[Mis]\nClass=test_misnamed\nX=0\nY=0\n");
    // "Odd" and "Ghost" are left out, while "Mis" is made in spite of its warning: an unknown
    // class costs the object, a differing name does not.
    EXPECT_EQ(room.names(), (std::vector<std::string> { "A", "Mis" }));
    // The order is checked as well: the layout's problem first, then those of objects.ini. "Ghost"
    // accounts for two lines, one from reading the missing key and one from looking up the empty
    // class name that results.
    EXPECT_EQ(log.lines(),
        (std::vector<std::string> {
            "CSpyObjManager::CreateObjects(). Not find class 'nosuch' for object 'Odd'",
            "aOptionsFile. Cannot find key \"Class\" in current section!",
            "CSpyObjManager::CreateObjects(). Not find class '' for object 'Ghost'",
            "Warning, class 'test_misnamed' return difference names in methods "
            "GetClassStaticName() and GetClassName().",
        }));
}

TEST(SpyObjManagerCreate, NameListedTwiceMakesTwoObjectsAndLookupFindsTheFirst)
{
    Room room("@A {X=1, Y=1}\n@A {X=2, Y=2}\n", std::nullopt);
    ASSERT_EQ(room.objects.GetCount(), 2u);
    // Both objects stay in the list, in the order of their lines; the second can be reached by
    // position but not by name.
    EXPECT_EQ(room.objects.GetObject("A"), room.objects.GetObjects()[0].get());
    EXPECT_EQ(room.objects.GetObject("A")->GetDefaultPosition(), aVector2(1, 1));
    EXPECT_EQ(room.objects.GetObjects()[1]->GetDefaultPosition(), aVector2(2, 2));
}

TEST(SpyObjManagerCreate, ObjectsOfEveryMakingAreFoundEndedOnceAndBuiltAfresh)
{
    // Enough names to grow the index and the objects' storage several times, some given twice.
    std::string layouts;
    std::string ini;
    int counted = 0;
    for (int i = 0; i < 400; ++i) {
        const std::string name = "LongerObjectName_" + std::to_string(i);
        // Names 0, 50, ... 350 appear twice, which is 8 extra objects and 408 in total. The second
        // line has X=-1 and comes later, so a lookup that returned it would fail the position
        // check below.
        const int copies = i % 50 == 0 ? 2 : 1;
        layouts += "@" + name + " {X=" + std::to_string(i) + ", Y=1}\n";
        if (copies == 2)
            layouts += "@" + name + " {X=-1, Y=-1}\n";
        if (i % 3 == 0)
            ini += "[" + name + "]\nClass=test_counted\n";
        if (i % 3 == 1)
            ini += "[" + name + "]\nClass=test_plain_counted\n";
        // An objects.ini section reaches both objects of a doubled name, so both copies count.
        // Every third name has no section and stays a plain rectangle outside the counter.
        if (i % 3 != 2)
            counted += copies;
    }
    // Taken as a baseline so that the checks compare differences and do not rely on the counter
    // starting at zero.
    const int before = CountedObject::alive;
    {
        vexo_test::LogCapture log;
        Room room(layouts, ini);
        ASSERT_EQ(room.objects.GetCount(), 408u);
        EXPECT_EQ(CountedObject::alive - before, counted);
        for (int i = 0; i < 400; ++i) {
            const std::string name = "LongerObjectName_" + std::to_string(i);
            CSpyObject* object = room.objects.GetObject(name);
            ASSERT_NE(object, nullptr) << name;
            EXPECT_EQ(object->GetName(), name);
            EXPECT_EQ(object->GetDefaultPosition(), aVector2(static_cast<float>(i), 1)) << name;
            EXPECT_EQ(object->GetClassName(),
                i % 3 == 0       ? "test_counted"
                    : i % 3 == 1 ? "test_plain_counted"
                                 : "object")
                << name;
        }
        EXPECT_FALSE(room.objects.HasObject("LongerObjectName_400"));
        // A name that is merely the beginning of many others must not match, so the index has to
        // compare whole names.
        EXPECT_FALSE(room.objects.HasObject("LongerObjectName_"));
        // This also shows that HasObject asks silently: the two unknown names above left no line,
        // whereas a failed GetObject writes one.
        EXPECT_TRUE(log.lines().empty());

        // A name changed later keeps the object's entry under the name it was made with.
        CSpyObject* renamed = room.objects.GetObject("LongerObjectName_7");
        renamed->SetName("Renamed");
        EXPECT_EQ(room.objects.GetObject("LongerObjectName_7"), renamed);
        EXPECT_FALSE(room.objects.HasObject("Renamed"));

        // Built again: a fresh set in place of the first, every old object ended.
        room.objects.CreateObjects(
            room.dir.file("objects.ini"), room.dir.file("layouts.list"), "Hall", room.dir.path());
        EXPECT_EQ(room.objects.GetCount(), 408u);
        // The count returns to the same number, so the first set was destroyed; had it stayed
        // alive, the difference would be twice as large.
        EXPECT_EQ(CountedObject::alive - before, counted);
        EXPECT_EQ(room.objects.GetObject("LongerObjectName_7")->GetName(), "LongerObjectName_7");
        CSpyObject* copy = room.objects.CloneObject("LongerObjectName_1", "Copy", nullptr, nullptr);
        ASSERT_NE(copy, nullptr);
        // The clone keeps the kind of its source, here 1 % 3 == 1 and so the kind with the plain
        // creator, which proves that such kinds can be cloned too.
        EXPECT_EQ(copy->GetClassName(), "test_plain_counted");
        EXPECT_EQ(room.objects.GetObject("Copy"), copy);
        room.objects.DeleteObjects();
        // DeleteObjects ends the clone together with the objects from the files. The manager can
        // be used again afterwards, as the next lines do.
        EXPECT_EQ(CountedObject::alive, before);
        EXPECT_EQ(room.objects.GetCount(), 0u);
        EXPECT_FALSE(room.objects.HasObject("LongerObjectName_0"));
        room.objects.CreateEmptyObject("Box", "Hall", { 1, 2 }, 3, 4);
        EXPECT_NE(room.objects.GetObject("Box"), nullptr);
        room.objects.CloneObject("Box", "Box2", nullptr, nullptr);
        room.objects.CloneObject("Box", "Box2", nullptr, nullptr);
        // Cloning twice under one name is allowed and adds an object each time: Box and two
        // objects called Box2.
        EXPECT_EQ(room.objects.GetCount(), 3u);
    }
    EXPECT_EQ(CountedObject::alive, before);
}

// ---- Run-time objects -----------------------------------------------------------------------

TEST(SpyObjManagerClone, MissingSourceIsLoggedAndGivesNull)
{
    Room room(kThreeObjects, std::nullopt);
    vexo_test::LogCapture log;
    EXPECT_EQ(room.objects.CloneObject("Nope", "Copy", nullptr, nullptr), nullptr);
    // The line carries the name of GetObject because CloneObject finds its source through that
    // lookup. The list and the index stay as they were.
    EXPECT_EQ(log.lines(),
        std::vector<std::string> { "CSpyObjManager::GetObject(). Cannot find object: Nope" });
    EXPECT_EQ(room.objects.GetCount(), 2u);
    EXPECT_FALSE(room.objects.HasObject("Copy"));
}

TEST(SpyObjManagerClone, CopyOfTheSourcesKindUnderTheNewName)
{
    Room room(kThreeObjects, kTaggedC);
    room.resetAll();
    auto* source = dynamic_cast<TaggedObject*>(room.objects.GetObject("C"));
    ASSERT_NE(source, nullptr);
    disturb(*source, 7);
    source->tag = "copied";

    const aVector2 where(100, 200);
    const uint32_t colour = 0x80112233;
    CSpyObject* clone = room.objects.CloneObject("C", "C2", &where, &colour);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(room.objects.GetObjects().back().get(), clone);
    EXPECT_EQ(room.objects.GetObject("C2"), clone);
    // The pointer taken before the cloning is still the one the lookup gives, so adding an object
    // does not move those already there.
    EXPECT_EQ(room.objects.GetObject("C"), source);
    ASSERT_EQ(typeid(*clone), typeid(TaggedObject));
    EXPECT_EQ(static_cast<TaggedObject*>(clone)->tag, "copied");
    EXPECT_EQ(clone->GetName(), "C2");
    EXPECT_EQ(clone->GetDefaultPosition(), where);
    EXPECT_EQ(clone->GetDefaultColor(), colour);
    // Current values stay the source's until the copy is reset.
    EXPECT_EQ(Snapshot(*clone).position, Snapshot(*source).position);
    EXPECT_EQ(clone->GetColor(), source->GetColor());
    clone->Reset();
    EXPECT_EQ(clone->GetPosition(), where);
    EXPECT_EQ(clone->GetColor(), colour);

    // Null for the position and the colour means that the source's defaults are kept: (1, 1) from
    // its line and opaque white, as no colour was given.
    CSpyObject* plain = room.objects.CloneObject("A", "A2", nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(typeid(*plain), typeid(CSpyObject));
    EXPECT_EQ(plain->GetDefaultPosition(), aVector2(1, 1));
    EXPECT_EQ(plain->GetDefaultColor(), 0xFFFFFFFFu);
    // A, B and C from the files plus the two clones.
    EXPECT_EQ(room.objects.GetCount(), 5u);
}

TEST(SpyObjManagerClone, EmptyObjectIsAppendedAndFoundButNotReset)
{
    Room room(kThreeObjects, std::nullopt);
    CSpyObject* empty = room.objects.CreateEmptyObject("Box", "Hall", { 5, 6 }, 7, 8);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(room.objects.GetObjects().back().get(), empty);
    EXPECT_EQ(room.objects.GetObject("Box"), empty);
    EXPECT_EQ(empty->GetPosition(), aVector2(0, 0));
    empty->Reset();
    EXPECT_EQ(empty->GetRect(), aRect(5, 6, 7, 8));
}

// ---- Save record ----------------------------------------------------------------------------

TEST(SpyObjManagerSave, RecordLayoutAndRoundTripThroughASave)
{
    Room saved(kThreeObjects, kTaggedC);
    saved.resetAndDisturb();
    auto* tagged = dynamic_cast<TaggedObject*>(saved.objects.GetObject("C"));
    ASSERT_NE(tagged, nullptr);
    tagged->tag = "hello";
    tagged->value = 77;

    const std::vector<uint8_t> record = recordOf(saved.objects);
    EXPECT_TRUE(saved.objects.IsIterateEnd());
    // Four bytes of count, then for each object its name with a zero byte and its payload. A and B
    // take 2 + 38 = 40 bytes each; C adds "hello" with its zero byte (6) and a u32 (4) for 50.
    // That makes 4 + 80 + 50 = 134 bytes.
    ASSERT_EQ(record.size(), 4 + 2 * (2 + 38) + (2 + 38 + 6 + 4));
    // The count is stored with its lowest byte first, so three objects give 3, 0, 0, 0, and the
    // first name follows directly.
    EXPECT_EQ(std::vector<uint8_t>(record.begin(), record.begin() + 6),
        (std::vector<uint8_t> { 3, 0, 0, 0, 'A', 0 }));
    EXPECT_EQ(record[4 + 40], 'B');
    EXPECT_EQ(record[4 + 80], 'C');

    Room loaded(kThreeObjects, kTaggedC);
    // Brings the second room to its defaults, which differ from the disturbed values, so that
    // equal snapshots later can come from nothing but the load.
    loaded.resetAll();
    vexo_test::LogCapture log;
    EXPECT_TRUE(loadFrom(saveTo(saved.dir, saved.objects), loaded.objects));
    EXPECT_EQ(loaded.snapshots(), saved.snapshots());
    auto* loadedTagged = dynamic_cast<TaggedObject*>(loaded.objects.GetObject("C"));
    ASSERT_NE(loadedTagged, nullptr);
    EXPECT_EQ(loadedTagged->tag, "hello");
    EXPECT_EQ(loadedTagged->value, 77u);
    EXPECT_TRUE(log.lines().empty());
}

// A zoom is never below 0 (SetZoom keeps it so): a record holding one, or a zoom that is not a
// number, loads it as 0, for an object whose payload the manager takes itself (A, B) and for one
// that reads its own (C); the rest of each payload as it lies.
TEST(SpyObjManagerSave, AZoomBelowZeroOrNotANumberLoadsAsZero)
{
    Room saved(kThreeObjects, kTaggedC);
    saved.resetAndDisturb();
    std::vector<uint8_t> record = recordOf(saved.objects);
    // Each entry: the name ("A", "B", "C") and its zero byte, then the payload, zoom at 8..15.
    const size_t payloads[] = { 4 + 2, 4 + 40 + 2, 4 + 80 + 2 };
    const float below = -2.f;
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    for (const size_t at : payloads) {
        // Copied bytewise because the offsets are not multiples of four for a float: the first
        // zoom lies at 6 + 8 = 14. X gets the negative value and Y the one that is not a number,
        // so both rules are tried on each object.
        std::memcpy(record.data() + at + 8, &below, sizeof below);
        std::memcpy(record.data() + at + 12, &notANumber, sizeof notANumber);
    }

    Room loaded(kThreeObjects, kTaggedC);
    loaded.resetAll();
    ASSERT_TRUE(loadFrom(saveBytes(loaded.dir, record), loaded.objects));
    for (const char* name : { "A", "B", "C" }) {
        const CSpyObject* object = loaded.objects.GetObject(name);
        const CSpyObject* source = saved.objects.GetObject(name);
        EXPECT_EQ(object->GetZoom(), aVector2(0.f, 0.f)) << name;
        EXPECT_EQ(object->GetPosition(), source->GetPosition()) << name;
        EXPECT_EQ(object->GetColor(), source->GetColor()) << name;
        EXPECT_EQ(object->GetAngle(), source->GetAngle()) << name;
    }
}

TEST(SpyObjManagerSave, SavedObjectThatNoLongerExistsIsSkipped)
{
    // The vanished object is a plain one, so its entry has the basic length. The loader can step
    // over it when a known name or the end of the record comes right after; the three cases place
    // it accordingly.
    const struct {
        const char* what;
        const char* savedLayouts;
    } cases[] = {
        { "followed by a known name", "@A {X=1,Y=1}\n@Gone {X=5,Y=5}\n@B {X=2,Y=2}\n" },
        { "at the end of the record", "@A {X=1,Y=1}\n@B {X=2,Y=2}\n@Gone {X=5,Y=5}\n" },
        { "at the start", "@Gone {X=5,Y=5}\n@A {X=1,Y=1}\n@B {X=2,Y=2}\n" },
    };
    for (const auto& c : cases) {
        Room saved(std::string(c.savedLayouts), std::nullopt);
        saved.resetAndDisturb();

        Room loaded(kThreeObjects, std::nullopt);
        loaded.resetAll();
        vexo_test::LogCapture log;
        EXPECT_TRUE(loadFrom(saveTo(saved.dir, saved.objects), loaded.objects)) << c.what;
        EXPECT_EQ(Snapshot(*loaded.objects.GetObject("A")), Snapshot(*saved.objects.GetObject("A")))
            << c.what;
        EXPECT_EQ(Snapshot(*loaded.objects.GetObject("B")), Snapshot(*saved.objects.GetObject("B")))
            << c.what;
        EXPECT_TRUE(log.lines().empty()) << c.what;
    }
}

TEST(SpyObjManagerSave, MissingNameBeforeUnknownBytesStopsTheLoadThere)
{
    // The vanished object had a longer payload: after its first 38 bytes comes its tag, which
    // names no object, so nothing after it can be told apart.
    Room saved(
        "@A {X=1,Y=1}\n@B {X=2,Y=2}\n", "[Gone]\nClass=test_tagged\nPrevObject=A\nX=0\nY=0\n");
    // "Gone" has to lie between the other two: A must be loaded before the loader meets it, and B
    // must lie behind the bytes it cannot tell apart.
    ASSERT_EQ(saved.names(), (std::vector<std::string> { "A", "Gone", "B" }));
    saved.resetAll();
    disturb(*saved.objects.GetObject("A"), 10);
    disturb(*saved.objects.GetObject("B"), 20);
    // After the basic 38 bytes the loader finds "tail" where a name should be, and the room has no
    // object of that name.
    static_cast<TaggedObject*>(saved.objects.GetObject("Gone"))->tag = "tail";

    Room loaded(kThreeObjects, std::nullopt);
    loaded.resetAll();
    const Snapshot untouched(*loaded.objects.GetObject("B"));
    vexo_test::LogCapture log;
    // Still answers true: stopping at an unknown object is not damage, and what was read before
    // it, here A, is kept.
    EXPECT_TRUE(loadFrom(saveTo(saved.dir, saved.objects), loaded.objects));
    EXPECT_EQ(Snapshot(*loaded.objects.GetObject("A")), Snapshot(*saved.objects.GetObject("A")));
    EXPECT_EQ(Snapshot(*loaded.objects.GetObject("B")), untouched);
    EXPECT_EQ(log.lines(),
        std::vector<std::string> { "CSpyObjManager::LoadSelf(). Object 'Gone' not exist, the rest "
                                   "of the record is left" });
}

TEST(SpyObjManagerSave, EntriesOfOneNameGoToTheObjectsOfThatNameInOrder)
{
    const char* const twice = "@A {X=1,Y=1}\n@A {X=2,Y=2}\n";
    Room saved(twice, std::nullopt);
    saved.resetAll();
    disturb(*saved.objects.GetObjects()[0], 10);
    disturb(*saved.objects.GetObjects()[1], 20);

    Room loaded(twice, std::nullopt);
    loaded.resetAll();
    EXPECT_TRUE(loadFrom(saveTo(saved.dir, saved.objects), loaded.objects));
    EXPECT_EQ(loaded.snapshots(), saved.snapshots());

    // A room that has one object of the name now: the second entry has no object and ends the
    // record, so it is stepped over.
    Room single("@A {X=1,Y=1}\n", std::nullopt);
    single.resetAll();
    vexo_test::LogCapture log;
    EXPECT_TRUE(loadFrom(saveTo(saved.dir, saved.objects), single.objects));
    // The single object takes the first entry of its name; the second entry must not overwrite it.
    EXPECT_EQ(Snapshot(*single.objects.GetObject("A")), saved.snapshots()[0]);
    EXPECT_TRUE(log.lines().empty());
}

TEST(SpyObjManagerSave, ARecordInAnotherOrderStillGivesTheKthEntryOfANameToItsKthObject)
{
    // Each case: the saved objects, the room's objects now, and for each object of the room the
    // saved entry whose state it takes.
    const struct {
        const char* what;
        std::vector<std::string> saved;
        std::vector<std::string> now;
        // from[i] is an index into the saved list. For saved A, B, A and a room of A, A, B it is
        // 0, 2, 1: the second A of the room takes the second saved A, at index 2, and B takes
        // index 1.
        std::vector<size_t> from;
    } cases[] = {
        { "same order, a name twice", { "A", "B", "A" }, { "A", "B", "A" }, { 0, 1, 2 } },
        { "differs after the first", { "A", "B", "A" }, { "A", "A", "B" }, { 0, 2, 1 } },
        { "differs from the start", { "B", "A", "A" }, { "A", "A", "B" }, { 1, 2, 0 } },
        { "in place again after a difference", { "A", "A", "B", "A" }, { "A", "B", "A", "A" },
            { 0, 2, 1, 3 } },
    };
    auto layouts = [](const std::vector<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += "@" + name + " {X=1, Y=1, Width=10, Height=10}\n";
        return text;
    };
    for (const auto& c : cases) {
        Room saved(layouts(c.saved), std::nullopt);
        saved.resetAndDisturb();

        Room loaded(layouts(c.now), std::nullopt);
        loaded.resetAll();
        vexo_test::LogCapture log;
        EXPECT_TRUE(loadFrom(saveTo(saved.dir, saved.objects), loaded.objects)) << c.what;
        const std::vector<Snapshot> before = saved.snapshots();
        const std::vector<Snapshot> after = loaded.snapshots();
        // Checked with ASSERT because the loop below uses the same index for both lists.
        ASSERT_EQ(after.size(), c.from.size()) << c.what;
        for (size_t i = 0; i < after.size(); ++i)
            EXPECT_EQ(after[i], before[c.from[i]]) << c.what << ", object " << i;
        EXPECT_TRUE(log.lines().empty()) << c.what;
    }
}

TEST(SpyObjManagerSave, DamagedRecordChangesNothing)
{
    const std::vector<uint8_t> full = savedRecordOf(kThreeObjects, kTaggedC);
    // Replaces the four count bytes, lowest first, and leaves the entries alone, so the count
    // disagrees with what follows it.
    auto withCount = [&](uint32_t count) {
        std::vector<uint8_t> bytes = full;
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<uint8_t>(count >> (8 * i));
        return bytes;
    };
    std::vector<std::pair<std::string, std::vector<uint8_t>>> damaged;
    // Every truncation: inside the count, a name, a plain payload or the tagged kind's own bytes.
    for (size_t length = 0; length < full.size(); ++length)
        damaged.emplace_back("cut at " + std::to_string(length),
            std::vector<uint8_t>(full.begin(), full.begin() + static_cast<long>(length)));
    damaged.emplace_back("huge count", withCount(0xFFFFFFFFu));
    // The record holds A, B and C; a count of 4 makes the reader look for a further name where the
    // bytes have ended.
    damaged.emplace_back("one entry too many", withCount(4));
    {
        // The tagged kind refuses its own payload: its tag runs to the end without a zero byte.
        std::vector<uint8_t> bytes = full;
        std::fill(bytes.end() - 10, bytes.end(), 'x');
        damaged.emplace_back("tag without its zero byte", bytes);
    }
    {
        // The second object's paused flag neither 0 nor 1: the first object takes nothing
        // either.
        std::vector<uint8_t> bytes = full;
        // 4 + 2 + 38 = 44, the start of B's entry. The flag is the last byte of its payload, at 44
        // + 2 + 37 = 83.
        const size_t second = 4 + 2 + CSpyObject::kPayloadSize;
        EXPECT_EQ(bytes[second], 'B');
        bytes[second + 2 + 37] = 2;
        damaged.emplace_back("a flag byte neither 0 nor 1", bytes);
    }

    vexo_test::TempDir dir;
    for (const auto& [what, bytes] : damaged) {
        // A new room for each case, so a case that did change something could not spoil the ones
        // after it.
        Room room(kThreeObjects, kTaggedC);
        room.resetAll();
        const std::vector<Snapshot> before = room.snapshots();
        const std::string path = saveBytes(dir, bytes);
        vexo_test::LogCapture log;
        EXPECT_FALSE(loadFrom(path, room.objects)) << what;
        // The whole record has to be checked before the first object is touched: in most cut
        // records A's entry is complete, yet A must not take it.
        EXPECT_EQ(room.snapshots(), before) << what;
        EXPECT_EQ(log.lines(),
            std::vector<std::string> {
                "SaveLoadSystem: record \"SpyObjManager : Hall\" is damaged!" })
            << what;
    }
}

TEST(SpyObjManagerSave, EmptyRecordAndZeroCount)
{
    vexo_test::TempDir dir;
    Room room(kThreeObjects, std::nullopt);
    room.resetAll();
    const std::vector<Snapshot> before = room.snapshots();
    // A count of zero is a valid record and not damage: the load succeeds and the objects keep
    // their state.
    EXPECT_TRUE(loadFrom(saveBytes(dir, { 0, 0, 0, 0 }), room.objects));
    EXPECT_EQ(room.snapshots(), before);

    Room empty(std::nullopt, std::nullopt);
    EXPECT_EQ(recordOf(empty.objects), (std::vector<uint8_t> { 0, 0, 0, 0 }));
}

TEST(SpyObjManagerSave, ManyObjectsLoadBackAndSaveTheSameRecordAgain)
{
    // More objects than the walks look ahead, a longer kind among them and at the end, so every
    // entry is applied from where the check found it.
    std::string layouts;
    for (int i = 0; i < 40; ++i)
        layouts += "@O" + std::to_string(i) + " {X=" + std::to_string(i) + ", Y=1}\n";
    const std::string ini = "[T1]\nClass=test_tagged\nPrevObject=O5\nX=1\nY=1\n"
                            "[T2]\nClass=test_tagged\nX=2\nY=2\n";
    // T1 follows O5 through PrevObject and T2 comes last, so the record has 42 entries, with one
    // longer payload shifting those behind it and one at the very end.
    Room saved(layouts, ini);
    saved.resetAndDisturb();
    static_cast<TaggedObject*>(saved.objects.GetObject("T1"))->value = 5;
    static_cast<TaggedObject*>(saved.objects.GetObject("T2"))->tag = "last";
    const std::vector<uint8_t> record = recordOf(saved.objects);

    Room loaded(layouts, ini);
    loaded.resetAll();
    vexo_test::LogCapture log;
    EXPECT_TRUE(loadFrom(saveTo(saved.dir, saved.objects), loaded.objects));
    EXPECT_EQ(loaded.snapshots(), saved.snapshots());
    // Goes further than the snapshots above: equal bytes also prove that names, order and the
    // tagged kind's own tag and value came back.
    EXPECT_EQ(recordOf(loaded.objects), record);
    EXPECT_TRUE(log.lines().empty());
}
