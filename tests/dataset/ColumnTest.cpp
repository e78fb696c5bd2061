/*
 * Checks TColumn, the store that holds one field's values row by row. The first test round-trips
 * values of every field type, including empty and invalid ones, texts outside the single-byte code
 * page and a memo with line breaks. It expects both the value and its QVariant type to come back
 * unchanged. The second test rewrites half of a large text column several times. It checks that no
 * other row's text changes, that a text larger than a block is still kept, and that Bytes gives
 * raw bytes only for texts held in the code page.
 */
#include "Column.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

namespace {

// Every value a field of each type may hold comes back as it went in,
// whether the column keeps it in its plain form or aside.
TEST(ColumnTest, EveryValueComesBackAsItWasStored)
{
    const struct {
        TFieldType type;
        QVariant value;
    } cases[] = {
        {TFieldType::ftWideString, QVariant(QStringLiteral("Caneta esferográfica – azul € “ponta” média"))},
        {TFieldType::ftWideString, QVariant(QStringLiteral("Seta → e 中文, fora do Windows-1252"))},
        {TFieldType::ftMemo, QVariant(QStringLiteral("linha 1\r\nlinha 2|#124"))},
        {TFieldType::ftString, QVariant(QString())},
        {TFieldType::ftString, QVariant(QString::fromLatin1("\x81\x8d\x8f\x90\x9d"))},
        {TFieldType::ftFloat, QVariant(-1234.5678)},
        {TFieldType::ftFloat, QVariant(0.1 + 0.2)},
        {TFieldType::ftInteger, QVariant(-2147483647 - 1)},
        {TFieldType::ftSmallint, QVariant(32767)},
        {TFieldType::ftBoolean, QVariant(true)},
        {TFieldType::ftBoolean, QVariant(false)},
        {TFieldType::ftDate, QVariant(QDate(1500, 4, 22))},
        {TFieldType::ftDate, QVariant(QDate())},
        {TFieldType::ftDateTime, QVariant(QDateTime(QDate(2026, 10, 18), QTime(0, 0), Qt::UTC))},
        {TFieldType::ftDateTime, QVariant(QDateTime())},
    };
    // Each case builds three rows: null, the appended value, then null again. Row 2 is then
    // overwritten with Set, so the test reads back both the append path and the overwrite path.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        TColumn column(c.type);
        column.AppendNull();
        column.Append(c.value);
        column.AppendNull();
        column.Set(2, c.value);
        for (int row : {1, 2}) {
            const QVariant back = column.Value(row);
            // The type id must match as well as the value, so a date or an empty string cannot
            // come back as some other kind of variant.
            EXPECT_EQ(back.typeId(), c.value.typeId());
            EXPECT_EQ(back, c.value);
            EXPECT_FALSE(column.IsNull(row));
        }
        EXPECT_TRUE(column.IsNull(0));
        // Setting an invalid QVariant makes row 1 null and must leave row 2 as it was.
        column.Set(1, QVariant());
        EXPECT_TRUE(column.IsNull(1));
        EXPECT_FALSE(column.Value(1).isValid());
        EXPECT_EQ(column.Value(2), c.value);
    }
}

// Rewriting the texts of a column again and again (prices typed, a brand
// changed on every item) leaves every other row's text as it was, however
// often the column tidies its block.
TEST(ColumnTest, RewritingTextsKeepsEveryOtherRow)
{
    TColumn column(TFieldType::ftWideString);
    constexpr int kRows = 3000;
    for (int row = 0; row < kRows; ++row)
        column.AppendBytes(row % 3 == 0 ? QByteArrayView("UN") : QByteArrayView(QByteArray::number(row)));
    const QString longText(2000, QLatin1Char('x'));
    for (int round = 0; round < 4; ++round) {
        // Each of four rounds overwrites all 1500 even rows with a 2000-character text, so the
        // column has to find space again and again. After the last round, every even row ends in
        // "3".
        for (int row = 0; row < kRows; row += 2)
            column.Set(row, QVariant(longText + QString::number(round)));
    }
    column.Set(1, QVariant(QStringLiteral("Ação → fora")));
    column.Set(5, QVariant());
    for (int row = 0; row < kRows; ++row) {
        // Even rows expect the last round's suffix. Odd rows keep their first text; row 3, for
        // example, is odd and a multiple of 3, so it still reads "UN".
        QString expected = row % 2 == 0 ? longText + QLatin1Char('3')
                                        : (row % 3 == 0 ? QStringLiteral("UN") : QString::number(row));
        if (row == 1)
            expected = QStringLiteral("Ação → fora");
        if (row == 5)
            EXPECT_TRUE(column.IsNull(row));
        else
            ASSERT_EQ(column.Value(row).toString(), expected) << row;
    }
    const QString huge(1536 * 1024, QLatin1Char('d'));
    column.Set(7, QVariant(huge));
    EXPECT_EQ(column.Value(7).toString(), huge) << "a text longer than a block is kept aside";
    // Row 7 goes back to a short text after the huge one.
    column.Set(7, QVariant(QString::number(7)));

    QByteArrayView bytes;
    EXPECT_FALSE(column.Bytes(1, bytes)) << "a text the code page lacks is kept aside";
    // Row 3 was never rewritten, so its bytes are still the "UN" it was given.
    ASSERT_TRUE(column.Bytes(3, bytes));
    EXPECT_EQ(bytes, "UN");
}

} // namespace
