#include "framework/xml/SharedDocuments.h"
#include "framework/xml/SafeXml.h"

#include <gtest/gtest.h>

#include <string>

namespace SharedDocumentsTest
{

// Found again by the bytes, wherever they lie: the same text in another
// buffer is the same document, other text (even at the address of a freed
// buffer) never is, and refused text is neither parsed nor kept.
TEST (SharedDocuments, EqualTextIsParsedOnceAndOtherTextNever)
{
    const std::string text = "<Definitions version=\"3\"><param name=\"Cutoff\"/></Definitions>";
    const std::string copy = text;
    ASSERT_NE (text.data(), copy.data());

    const auto first = SharedDocuments::parse (text.data(), text.size());
    ASSERT_NE (first, nullptr);
    EXPECT_TRUE (first->isEquivalentTo (SafeXml::parse (text.data(), text.size()).get(), false));
    EXPECT_EQ (SharedDocuments::parse (copy.data(), copy.size()), first);

    // The same buffer rewritten: its address alone must not find the old document.
    std::string changing = text;
    const auto beforeChange = SharedDocuments::parse (changing.data(), changing.size());
    changing.replace (changing.find ("Cutoff"), 6, "Reso_s");
    const auto afterChange = SharedDocuments::parse (changing.data(), changing.size());
    ASSERT_NE (afterChange, nullptr);
    EXPECT_NE (afterChange, beforeChange);
    EXPECT_EQ (afterChange->getChildElement (0)->getStringAttribute ("name"), "Reso_s");

    // Longer text that parses the same is still other text.
    const auto longer = text + "\n";
    const auto second = SharedDocuments::parse (longer.data(), longer.size());
    ASSERT_NE (second, nullptr);
    EXPECT_NE (second, first);

    for (const std::string refused : { std::string ("<a><b></a>"), std::string ("\xff<a/>"), std::string() })
    {
        EXPECT_EQ (SharedDocuments::parse (refused.data(), refused.size()), nullptr) << refused;
        EXPECT_EQ (SharedDocuments::parse (refused.data(), refused.size()), nullptr) << refused;
    }

    EXPECT_EQ (SharedDocuments::parse (nullptr, 10), nullptr);
}

} // namespace SharedDocumentsTest
