#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

// What a failed check prints for JUCE's values. gtest prints a value it has no printer for as
// its raw bytes ("16-byte object <...>"), and a C string compared with anything but a
// std::string as an address. A text is quoted and escaped as gtest quotes a std::string, so
// two texts of several lines come with gtest's line-by-line diff. Every test file that checks
// JUCE values includes it, ahead of its tests: the linker keeps one of the two ways a
// juce::String compared with a C string can print, so a file without it could change the
// others' messages.
namespace juce
{
    inline void PrintTo (const String& text, std::ostream* os)
    {
        *os << ::testing::PrintToString (text.toStdString());
    }

    template <typename Element>
    void PrintTo (const Array<Element>& items, std::ostream* os)
    {
        *os << "{";
        for (int i = 0; i < items.size(); ++i)
            *os << (i == 0 ? " " : ", ") << ::testing::PrintToString (items.getReference (i));
        *os << (items.isEmpty() ? "}" : " }");
    }

    inline void PrintTo (const StringArray& lines, std::ostream* os)   { PrintTo (lines.strings, os); }
    inline void PrintTo (const File& file, std::ostream* os)           { PrintTo (file.getFullPathName(), os); }
    inline void PrintTo (const Colour& colour, std::ostream* os)       { *os << "Colour 0x" << colour.toDisplayString (true); }

    template <typename Number>
    void PrintTo (const Point<Number>& p, std::ostream* os)          { *os << "(" << p.toString() << ")"; }

    template <typename Number>
    void PrintTo (const Rectangle<Number>& r, std::ostream* os)
    {
        *os << "(x " << r.getX() << ", y " << r.getY() << ", " << r.getWidth() << " x " << r.getHeight() << ")";
    }

    inline void PrintTo (const AudioChannelSet& set, std::ostream* os)  { *os << set.getDescription(); }

    // Pointers the tests compare with nullptr: what they point at, as gtest prints a pointer.
    template <typename Target>
    void PrintTo (const Component::SafePointer<Target>& p, std::ostream* os)   { *os << (const void*) p.getComponent(); }

    template <typename Target>
    void PrintTo (const ReferenceCountedObjectPtr<Target>& p, std::ostream* os) { *os << (const void*) p.get(); }

    /** The XML as JUCE writes it, one attribute a line. */
    inline void PrintTo (const XmlElement& xml, std::ostream* os)
    {
        auto format = XmlElement::TextFormat().withoutHeader();
        format.lineWrapLength = 1;
        PrintTo (xml.toString (format), os);
    }

    /** A state block, with the magic number AudioProcessor::copyXmlToBinary writes, shows its
        text as written but for a line break after the XML declaration and before each further
        attribute; any other block its bytes. */
    inline void PrintTo (const MemoryBlock& block, std::ostream* os)
    {
        const auto* bytes = static_cast<const char*> (block.getData());
        const auto size = block.getSize();

        if (size >= 8 && ByteOrder::littleEndianInt (bytes) == 0x21324356)
        {
            const auto length = std::min ((size_t) ByteOrder::littleEndianInt (bytes + 4), size - 8);
            const auto text = String::fromUTF8 (bytes + 8, (int) length);
            const auto declarationEnd = text.startsWith ("<?") ? text.indexOf ("?>") + 2 : 0;
            PrintTo (String (size) + "-byte state block:\n" + text.substring (0, declarationEnd) + "\n"
                         + text.substring (declarationEnd).trimStart().replace ("\" ", "\"\n  "),
                     os);
            return;
        }

        *os << size << " bytes " << ::testing::PrintToString (std::string (bytes, size));
    }
}

// A C string compared with a juce::String is a text too. (gtest's own way to say so for
// std::string, in its internal namespace.)
namespace testing::internal
{
    template <>
    class FormatForComparison<const char*, juce::String>
    {
    public:
        static std::string Format (const char* value) { return ::testing::PrintToString (value); }
    };

    template <>
    class FormatForComparison<char*, juce::String>
    {
    public:
        static std::string Format (char* value) { return ::testing::PrintToString (value); }
    };
}

namespace ReadableFailures
{
    /** The settings in which two elements of a state differ, one a line: the attribute's name
        and both values, or the one that is absent; at most the first 20. */
    inline juce::String settingsThatDiffer (const juce::XmlElement& actual, const juce::XmlElement& expected)
    {
        juce::StringArray lines;
        const auto quoted = [] (const juce::String& value) { return juce::String (::testing::PrintToString (value)); };

        if (! actual.hasTagName (expected.getTagName()))
            lines.add ("element <" + actual.getTagName() + ">, expected <" + expected.getTagName() + ">");

        for (int i = 0; i < expected.getNumAttributes(); ++i)
        {
            const auto name = expected.getAttributeName (i);
            const auto value = expected.getAttributeValue (i);
            if (! actual.hasAttribute (name))
                lines.add (name + ": absent, expected " + quoted (value));
            else if (actual.getStringAttribute (name) != value)
                lines.add (name + ": " + quoted (actual.getStringAttribute (name)) + ", expected " + quoted (value));
        }

        for (int i = 0; i < actual.getNumAttributes(); ++i)
            if (! expected.hasAttribute (actual.getAttributeName (i)))
                lines.add (actual.getAttributeName (i) + ": " + quoted (actual.getAttributeValue (i)) + ", expected absent");

        if (lines.isEmpty() && actual.getNumChildElements() != expected.getNumChildElements())
            lines.add (juce::String (actual.getNumChildElements()) + " inner elements, expected "
                       + juce::String (expected.getNumChildElements()));

        if (lines.isEmpty())
            return "the same settings, written differently";

        constexpr int shown = 20;
        const auto count = lines.size();
        lines.removeRange (shown, count);
        return juce::String (count) + (count == 1 ? " setting differs:" : " settings differ:") + "\n  "
               + lines.joinIntoString ("\n  ") + (count > shown ? "\n  ..." : "");
    }
}

/** Passes when the two state blocks are the same bytes; a failure says which settings differ,
    each by its name with both values, and where the bytes first differ. */
inline ::testing::AssertionResult sameState (const juce::MemoryBlock& actual, const juce::MemoryBlock& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();

    auto failure = ::testing::AssertionFailure();
    const auto read = [] (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    };
    const auto a = read (actual), e = read (expected);

    if (a != nullptr && e != nullptr)
        failure << ReadableFailures::settingsThatDiffer (*a, *e) << "\n";
    else
        failure << (a == nullptr ? "the block is no state block" : "the expected block is no state block") << "\n";

    const auto* x = static_cast<const char*> (actual.getData());
    const auto* y = static_cast<const char*> (expected.getData());
    const auto common = std::min (actual.getSize(), expected.getSize());
    const auto at = (size_t) (std::mismatch (x, x + common, y).first - x);
    return failure << actual.getSize() << " bytes, expected " << expected.getSize() << "; first difference at byte " << at;
}

/** The same for two states as XML texts: passes when the texts are the same. */
inline ::testing::AssertionResult sameState (const juce::String& actualXml, const juce::String& expectedXml)
{
    if (actualXml == expectedXml)
        return ::testing::AssertionSuccess();

    const auto a = juce::parseXML (actualXml), e = juce::parseXML (expectedXml);
    if (a != nullptr && e != nullptr)
        return ::testing::AssertionFailure() << ReadableFailures::settingsThatDiffer (*a, *e);

    return ::testing::AssertionFailure() << "the texts differ:\n" << ::testing::PrintToString (actualXml)
                                         << "\nexpected\n" << ::testing::PrintToString (expectedXml);
}
