/*
 * Tests that object lists are written and read only through classes registered in
 * ObjectClassRegistry, where each registration pairs a read procedure with a write procedure. A
 * registry exists only while an ObjectClassRegistryLifetime is alive, so each test opens one, and
 * its entries are gone when that object ends. The checks cover short class names that clash,
 * unregistered and null objects, damaged streams, a sorted list that comes back with its
 * duplicates mode and order, and the ObjectContainer property a filer sees.
 */
#include "zip/base/ObjectClassRegistry.h"
#include "platform/MemoryStream.h"
#include "zip/base/TSortedObjectList.h"

#include <gtest/gtest.h>

#include <map>

using namespace kd;

namespace {

struct Word {
    std::string text;
};

class SortedWords : public TSortedObjectList<Word> {
public:
    using TSortedObjectList::TSortedObjectList;

protected:
    int Compare(const Word& a, const Word& b) const override { return a.text.compare(b.text); }
};

std::shared_ptr<Word> word(std::string text) {
    return std::make_shared<Word>(Word{std::move(text)});
}

// The text is stored as a one-byte length followed by its bytes. The read procedure resizes to
// that length before filling the string.
void registerWord() {
    ObjectClassRegistry::Register<Word>(
        [](Word& w, Stream& s) {
            std::uint8_t n = 0;
            s.ReadBuffer(&n, 1);
            w.text.resize(n);
            s.ReadBuffer(w.text.data(), n);
        },
        [](const Word& w, Stream& s) {
            const auto n = static_cast<std::uint8_t>(w.text.size());
            s.WriteBuffer(&n, 1);
            s.WriteBuffer(w.text.data(), n);
        });
}

// Only EClassNotFound is turned into its message; any other exception passes through to the test.
template <class F> std::string classErrorOf(F&& f) {
    try {
        f();
    } catch (const EClassNotFound& e) {
        return e.what();
    }
    return "no error";
}

// Collects the binary properties an object defines, as a form writer would.
struct RecordingFiler : TFiler {
    std::map<std::string, bool> hasData;
    void DefineBinaryProperty(const std::string& name, const std::function<void(Stream&)>&,
                              const std::function<void(Stream&)>&, bool data) override {
        hasData[name] = data;
    }
};

// Classes of one short name in two places, living in lists of one base.
struct Shape {
    virtual ~Shape() = default;
};
namespace one {
struct Item : Shape {
    std::string text = "one";
};
} // namespace one
namespace two {
struct Item : Shape {
    int number = 2;
};
// This name differs from two::Item only in case, and it is still refused with its own spelling in
// the message.
struct item : Shape {};
} // namespace two

// The write procedure records the mangled type name, so a test can tell which class's writer ran.
template <class ItemClass> void registerItem(std::string* stored = nullptr) {
    ObjectClassRegistry::Register<ItemClass, Shape>(
        [](ItemClass&, Stream&) {},
        [stored](const ItemClass&, Stream&) {
            if (stored)
                *stored = typeid(ItemClass).name();
        });
}

} // namespace

TEST(ObjectClassRegistry, AClassOfANameTakenIsRefusedAndOnlyTheRegisteredClassIsStored) {
    const ObjectClassRegistryLifetime registry;
    std::string stored;
    registerItem<one::Item>(&stored);
    registerItem<one::Item>(&stored); // the same class again changes nothing
    EXPECT_EQ(classErrorOf([] { registerItem<two::Item>(); }),
              "Class <Item> is registered for another class already");
    EXPECT_EQ(classErrorOf([] { registerItem<two::item>(); }),
              "Class <item> is registered for another class already");

    // An object of the class not registered is refused before any procedure runs.
    TObjectList<Shape> list;
    list.Add(std::make_shared<two::Item>());
    MemoryStream out;
    // The refusal comes before any write procedure runs, so stored is still empty afterwards.
    EXPECT_EQ(classErrorOf([&] { list.SaveToStream(out); }), "Source Class <Item> not registered");
    EXPECT_EQ(stored, "");
    list.Put(0, std::make_shared<one::Item>());
    list.SaveToStream(out);
    EXPECT_EQ(stored, typeid(one::Item).name());
}

TEST(ObjectClassRegistry, ListsOfUnregisteredObjectsAreRefusedByName) {
    const ObjectClassRegistryLifetime registry;
    TObjectList<Word> list;
    list.Add(word("a"));
    MemoryStream out;
    EXPECT_EQ(classErrorOf([&] { list.SaveToStream(out); }), "Source Class <Word> not registered");
    list.Put(0, nullptr);
    // A null entry is refused with its own message, not as an unregistered class.
    EXPECT_EQ(classErrorOf([&] { list.SaveToStream(out); }), "Nil Source Class!");

    // owns 1, count 1, then the class name "Word"
    MemoryStream in(std::string("\x01\x01\x00\x00\x00\x04Word", 10));
    TObjectList<Word> read;
    EXPECT_EQ(classErrorOf([&] { read.LoadFromStream(in); }), "Class <Word> not registered");
}

TEST(ObjectClassRegistry, ASortedListComesBackWithItsModeAndOrder) {
    const ObjectClassRegistryLifetime registry;
    registerWord();
    registerWord(); // a second registration of one name changes nothing
    SortedWords list(TDuplicates::Accept);
    for (const char* text : {"pear", "apple", "fig", "apple"})
        list.Add(word(text));
    MemoryStream stream;
    list.SaveToStream(stream);
    EXPECT_EQ(stream.Bytes().substr(0, 6), std::string("\x01\x01\x04\x00\x00\x00", 6));
    EXPECT_EQ(stream.Bytes().substr(6, 5), "\x04Word");

    stream.Seek(0, SeekOrigin::Begin);
    // The list is read into one made with Error, to show that the duplicates mode comes from the
    // stream.
    SortedWords read(TDuplicates::Error);
    read.LoadFromStream(stream);
    EXPECT_EQ(read.Duplicates(), TDuplicates::Accept);
    ASSERT_EQ(read.Count(), 4);
    // Both equal "apple" entries come back, because the saved mode was Accept.
    EXPECT_EQ(read[0]->text, "apple");
    EXPECT_EQ(read[1]->text, "apple");
    EXPECT_EQ(read[3]->text, "pear");
}

TEST(ObjectClassRegistry, ADamagedStreamIsAnErrorNotAnAllocation) {
    const ObjectClassRegistryLifetime registry;
    registerWord();
    // owns 1, a count of 268 million, and no objects
    MemoryStream huge(std::string("\x01\x00\x00\x00\x10", 5));
    TObjectList<Word> list;
    // A count with no objects after it ends in EReadError when the data runs out.
    EXPECT_THROW(list.LoadFromStream(huge), EReadError);
    // a count beyond any list
    MemoryStream beyond(std::string("\x01\x00\x00\x00\x78", 5));
    EXPECT_THROW(list.LoadFromStream(beyond), EListError);
    // The oversized count is rejected before the list grows, so its capacity stays 0.
    EXPECT_EQ(list.Capacity(), 0);
    // a name cut short
    MemoryStream cut(std::string("\x01\x01\x00\x00\x00\x04Wo", 8));
    EXPECT_THROW(list.LoadFromStream(cut), EReadError);
}

TEST(ObjectClassRegistry, LivesFromStartUpToTheEndAndForgetsItsEntries) {
    EXPECT_FALSE(ObjectClassRegistry::Exists());
    {
        const ObjectClassRegistryLifetime registry;
        EXPECT_TRUE(ObjectClassRegistry::Exists());
        registerWord();
    }
    EXPECT_FALSE(ObjectClassRegistry::Exists());
    // Registering with no registry alive throws.
    EXPECT_THROW(registerWord(), Exception);
    const ObjectClassRegistryLifetime registry;
    TObjectList<Word> list;
    list.Add(word("a"));
    MemoryStream out;
    // A new registry starts empty; the earlier registration of Word is gone.
    EXPECT_EQ(classErrorOf([&] { list.SaveToStream(out); }), "Source Class <Word> not registered");
}

TEST(ObjectClassRegistry, TheContainerPropertyIsWrittenOnlyWithItems) {
    RecordingFiler filer;
    TObjectList<Word> list;
    list.DefineProperties(filer);
    // at() throws if the name was never defined, so this also checks that the property is always
    // reported, with or without data.
    EXPECT_FALSE(filer.hasData.at("ObjectContainer"));
    list.Add(word("a"));
    list.DefineProperties(filer);
    EXPECT_TRUE(filer.hasData.at("ObjectContainer"));
}
