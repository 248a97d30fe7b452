// The Qt driver on the offscreen platform: CP932 at the toolkit boundary
// and the toolkit's own texts.
#include <gtest/gtest.h>

#include <QString>
#include <QTranslator>

#include "qt/qt.h"

namespace {

TEST(Cp932, ConvertsBothWaysAndReplacesBadBytes) {
    struct Case {
        std::string bytes;
        QString text;
    } cases[] = {
        {"Paxmora", "Paxmora"},
        {"\x97\xbf\x8b\xe0", QString::fromUtf8("料金")},
        {"\xb6", QString::fromUtf8("ｶ")},                     // half-width katakana
        {"\x82\x50\x93\xfa", QString::fromUtf8("１日")},       // full-width digit one
        {"\x81", QString::fromUtf8("\xEF\xBF\xBD")},           // lead byte cut short
        {"a\xa0" "b", QString::fromUtf8("a\xEF\xBF\xBD" "b")},  // unmapped byte
    };
    for (const auto& c : cases) {
        EXPECT_EQ(px::FromCp932(c.bytes), c.text) << c.bytes;
        if (!c.text.contains(QChar(0xFFFD))) {
            EXPECT_EQ(px::ToCp932(c.text), c.bytes);
        }
    }
    EXPECT_EQ(px::ToCp932(QString::fromUtf8("a\xF0\x9F\x98\x80" "b")), "a?b");  // no CP932 form
}

// The toolkit's labels and buttons of both dialogs read in Japanese.
TEST(CommonDialogs, ToolkitTextsAreJapanese) {
    QTranslator texts;
    ASSERT_TRUE(px::LoadToolkitTexts(texts));
    EXPECT_EQ(texts.translate("QPlatformTheme", "Cancel"), QString::fromUtf8("キャンセル"));
    EXPECT_EQ(texts.translate("QFileDialog", "File &name:"), QString::fromUtf8("ファイル名(&N):"));
    EXPECT_EQ(texts.translate("QColorDialog", "&Basic colors"), QString::fromUtf8("基本カラー(&B)"));
}

}  // namespace
