/*
 * Checks XmlDocument: slash-separated paths start at the root element, a repeated element answers
 * with its first occurrence, and a missing node or attribute gives no value. Text that cannot be
 * parsed and files that cannot be read yield a false result with the reason in the error string.
 */
#include "platform/XmlDocument.h"

#include <gtest/gtest.h>

namespace {
TEST(XmlDocumentTest, FirstElementOfAPathAndItsAttributes) {
    std::string error;
    auto doc = XmlDocument::Parse(
        R"(<GameName><noof noof="3"/><mg1 appId="racer" comId="com.studio."/><mg1 appId="second"/></GameName>)",
        error);
    ASSERT_TRUE(doc) << error;
    EXPECT_EQ(doc->Attribute("GameName/noof", "noof"), "3");
    EXPECT_EQ(doc->Attribute("GameName/mg1", "appId"), "racer");
    EXPECT_TRUE(doc->HasNode("GameName/mg1"));
    EXPECT_FALSE(doc->HasNode("GameName/mg2"));
    EXPECT_EQ(doc->Attribute("GameName/mg2", "appId"), std::nullopt);
    EXPECT_EQ(doc->Attribute("GameName/mg1", "appextraname"), std::nullopt);
    EXPECT_FALSE(doc->HasNode(""));
}

TEST(XmlDocumentTest, MalformedTextIsRefusedWithAReason) {
    for (const char* text : {"", "<GameName>", "<a><b></a>"}) {
        SCOPED_TRACE(text);
        // Declared inside the loop, so a reason left by one text cannot pass for the next.
        std::string error;
        EXPECT_FALSE(XmlDocument::Parse(text, error));
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    EXPECT_FALSE(XmlDocument::Load("/nonexistent/list.xml", error));
    EXPECT_EQ(error, "cannot read /nonexistent/list.xml");
}
}  // namespace
