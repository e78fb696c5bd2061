/*
 * Exercises TDataSet, an in-memory table with a current row, edit states, rules and views,
 * together with TDataSource links. The fixture opens an items table whose calculated TOTAL is
 * quantity times price, and it counts every calculation. Tests take a row through Append or Edit,
 * field assignment with its conversions and validation, and then Post or Cancel. Other tests check
 * how moving, filtering, sorting, bookmarks and loaded rows treat the current row, and that a rule
 * running on a row blocks anything that would move, post or change that row. The last tests cover
 * what views hear while controls are disabled and when their table is destroyed.
 */
#include "DataSet.h"
#include "DataSource.h"
#include "Errors.h"

#include <QStringList>

#include <functional>
#include <iterator>
#include <utility>

#include <gtest/gtest.h>

namespace {

// A small items table: lot, item, name, price and a calculated total.
class DataSetTest : public testing::Test {
protected:
    // Fields must be added before Open, because adding a field to an open table is refused, as a
    // later test checks.
    DataSetTest() : items(QStringLiteral("mdItens"))
    {
        items.AddField(QStringLiteral("CODLOTE"), TFieldType::ftSmallint);
        items.AddField(QStringLiteral("ITEM"), TFieldType::ftInteger);
        // 10 is the text length, and longer text is cut to it.
        items.AddField(QStringLiteral("NOME"), TFieldType::ftWideString, 10);
        // The single-byte text field refuses characters its code page lacks, while NOME, a wide
        // string, accepts any text.
        items.AddField(QStringLiteral("MARCA"), TFieldType::ftString, 5);
        items.AddField(QStringLiteral("PRECO"), TFieldType::ftFloat);
        items.AddField(QStringLiteral("QTDE"), TFieldType::ftFloat);
        items.AddField(QStringLiteral("TOTAL"), TFieldType::ftFloat, 0, TFieldKind::fkCalculated);
        // Runs whenever a row's calculated fields are needed, and the counter lets tests see how
        // often that happens. It reads the table passed in as t.
        items.OnCalcFields = [this](TDataSet& t) {
            ++calculations;
            F(t, "TOTAL").SetAsFloat(F(t, "QTDE").AsFloat() * F(t, "PRECO").AsFloat());
        };
        items.Open();
    }

    static TField& F(TDataSet& table, const char* name) { return table.FieldByName(QString::fromUtf8(name)); }
    TField& F(const char* name) { return F(items, name); }

    // A null name leaves NOME null. An empty but non-null name would be stored as empty text.
    void AddItem(int lot, int item, const QString& name = QString())
    {
        items.Append();
        F("CODLOTE").SetAsInteger(lot);
        F("ITEM").SetAsInteger(item);
        if (!name.isNull())
            F("NOME").SetAsString(name);
        items.Post();
    }

    QList<int> VisibleItems()
    {
        QList<int> seen;
        // Moves the current row through every visible row, so the result follows any filter or
        // sort in force. Eof turns true only after Next tries to pass the last row.
        for (items.First(); !items.Eof(); items.Next())
            seen.append(F("ITEM").AsInteger());
        return seen;
    }

    TDataSet items;
    int calculations = 0;
};

TEST_F(DataSetTest, TextIsCutToItsLengthAndEmptyTextIsNotNull)
{
    items.Append();
    F("NOME").SetAsString(QStringLiteral("CANETA ESFEROGRÁFICA AZUL"));
    // Empty text stores an empty, non-null value in a text field but makes a numeric field null.
    F("MARCA").SetAsString(QString());
    F("PRECO").SetAsString(QString());
    EXPECT_EQ(F("NOME").AsString(), QStringLiteral("CANETA ESF"));
    EXPECT_FALSE(F("MARCA").IsNull());
    EXPECT_TRUE(F("PRECO").IsNull());
    EXPECT_TRUE(F("QTDE").IsNull());
    // A null field reads as 0 or as empty text instead of throwing.
    EXPECT_EQ(F("QTDE").AsFloat(), 0.0);
    EXPECT_EQ(F("QTDE").AsString(), QString());
    EXPECT_EQ(F("ITEM").AsInteger(), 0);
}

TEST_F(DataSetTest, SingleByteTextRefusesWhatWindows1252CannotHold)
{
    items.Append();
    // Accented Latin letters fit the code page, so the single-byte field keeps them.
    F("MARCA").SetAsString(QStringLiteral("Açaí"));
    EXPECT_EQ(F("MARCA").AsString(), QStringLiteral("Açaí"));
    try {
        F("MARCA").SetAsString(QStringLiteral("Ω"));
        FAIL() << "accepted a character outside Windows-1252";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O caractere \"Ω\" não pode ser usado em \"MARCA\"."));
    }
    // The refused text leaves the earlier value in place.
    EXPECT_EQ(F("MARCA").AsString(), QStringLiteral("Açaí"));
    F("NOME").SetAsString(QStringLiteral("Ω"));
    EXPECT_EQ(F("NOME").AsString(), QStringLiteral("Ω"));
}

TEST_F(DataSetTest, TextConvertsToEachTypeAndRefusesWithTheEstablishedTexts)
{
    struct Case {
        const char* field;
        QString text;
        QString stored;
        QString error;
    };
    // Numbers use a comma as the decimal separator, so "10,01" is accepted and "12.50" is refused.
    // An integer field refuses a decimal comma, and a smallint checks its range with its own
    // message.
    const std::vector<Case> cases = {
        {"PRECO", QStringLiteral("10,01"), QStringLiteral("10,01"), {}},
        {"PRECO", QStringLiteral("-0,5"), QStringLiteral("-0,5"), {}},
        {"PRECO", QStringLiteral("12.50"), {}, QStringLiteral("'12.50' is not a valid floating point value")},
        {"PRECO", QStringLiteral("abc"), {}, QStringLiteral("'abc' is not a valid floating point value")},
        {"ITEM", QStringLiteral("42"), QStringLiteral("42"), {}},
        {"ITEM", QStringLiteral("4,2"), {}, QStringLiteral("'4,2' is not a valid integer value")},
        {"CODLOTE", QStringLiteral("40000"), {}, QStringLiteral("O valor 40000 não é válido para o campo CODLOTE. O intervalo permitido é de -32768 a 32767.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        items.Append();
        try {
            F(c.field).SetAsString(c.text);
            EXPECT_TRUE(c.error.isEmpty());
            EXPECT_EQ(F(c.field).AsString(), c.stored);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.error);
            EXPECT_TRUE(F(c.field).IsNull()) << "a refused text must not be stored";
        }
        // Cancel drops the pending row, so each case starts on a fresh one.
        items.Cancel();
    }
}

TEST_F(DataSetTest, DatesBooleansAndFormats)
{
    TDataSet table(QStringLiteral("mdDiversos"));
    TField& date = table.AddField(QStringLiteral("DATA"), TFieldType::ftDate);
    TField& stamp = table.AddField(QStringLiteral("ABERTURA"), TFieldType::ftDateTime);
    TField& flag = table.AddField(QStringLiteral("MICRO"), TFieldType::ftBoolean);
    TField& price = table.AddField(QStringLiteral("PRECO"), TFieldType::ftFloat);
    TField& lot = table.AddField(QStringLiteral("LOTE"), TFieldType::ftSmallint);
    TField& cnpj = table.AddField(QStringLiteral("CNPJ"), TFieldType::ftString, 20);
    // The display format groups thousands and the edit format does not, while AsString ignores
    // both. 1234.5 therefore shows as "1.234,50", edits as "1234,50" and reads as "1234,5".
    price.SetDisplayFormat(QStringLiteral("#,###,##0.00##")).SetEditFormat(QStringLiteral("######0.00##"));
    lot.SetDisplayFormat(QStringLiteral("000"));
    // The raw digits are stored, and the mask adds its punctuation only in DisplayText.
    cnpj.SetEditMask(QStringLiteral("99.999.999/9999-99;0; "));
    table.Open();
    table.Append();

    // Dates parse day first, so this one is 5 March.
    date.SetAsString(QStringLiteral("05/03/2019"));
    stamp.SetAsString(QStringLiteral("10/01/2015 14:30:00"));
    // A boolean accepts "1" and reads back as "1"; a word such as "sim" is refused below.
    flag.SetAsString(QStringLiteral("1"));
    price.SetAsFloat(1234.5);
    lot.SetAsInteger(7);
    cnpj.SetAsString(QStringLiteral("11222333000181"));

    EXPECT_EQ(date.AsDate(), QDate(2019, 3, 5));
    EXPECT_EQ(date.AsString(), QStringLiteral("05/03/2019"));
    EXPECT_EQ(stamp.AsString(), QStringLiteral("10/01/2015 14:30:00"));
    EXPECT_TRUE(flag.AsBoolean());
    EXPECT_EQ(flag.AsString(), QStringLiteral("1"));
    EXPECT_EQ(price.DisplayText(), QStringLiteral("1.234,50"));
    EXPECT_EQ(price.Text(), QStringLiteral("1234,50"));
    EXPECT_EQ(price.AsString(), QStringLiteral("1234,5"));
    EXPECT_EQ(lot.DisplayText(), QStringLiteral("007"));
    EXPECT_EQ(cnpj.AsString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(cnpj.DisplayText(), QStringLiteral("11.222.333/0001-81"));

    EXPECT_THROW(flag.SetAsString(QStringLiteral("sim")), EConvertError);
    // An impossible date is refused rather than rolled over into the next month.
    EXPECT_THROW(date.SetAsString(QStringLiteral("31/02/2019")), EConvertError);
    // Empty text makes the boolean null, and a null boolean reads as false.
    flag.SetAsString(QString());
    EXPECT_TRUE(flag.IsNull());
    EXPECT_FALSE(flag.AsBoolean());
    EXPECT_EQ(price.DisplayText(), QStringLiteral("1.234,50"));
}

TEST_F(DataSetTest, DateTimeAtAMidnightSkippedByDaylightSavingSurvives)
{
    // Brazil moved its clocks forward at midnight: 15/10/2017 00:00 did not
    // exist in local time, but an account opened that day is still valid.
    qputenv("TZ", "America/Sao_Paulo");
    TDataSet table(QStringLiteral("mdConta"));
    TField& opened = table.AddField(QStringLiteral("DATAABERTURACONTA"), TFieldType::ftDateTime);
    table.Open();
    table.Append();
    // A date-only text given to a date-time field reads back without a time part.
    opened.SetAsString(QStringLiteral("15/10/2017"));
    EXPECT_EQ(opened.AsString(), QStringLiteral("15/10/2017"));
    // Unsets TZ so later tests run in the default zone.
    qunsetenv("TZ");
}

TEST_F(DataSetTest, ChangeRulesFireForEveryStoredValueDefaultsIncluded)
{
    QStringList changes;
    F("MARCA").OnChange = [&](TField& f) { changes << f.FieldName() + QLatin1Char('=') + f.AsString(); };
    F("PRECO").OnChange = [&](TField& f) { changes << f.FieldName() + QLatin1Char('=') + f.AsString(); };
    // The default written by OnNewRecord counts as a change, so "MARCA=X" is logged first.
    // Assigning the same price twice fires OnChange twice.
    items.OnNewRecord = [this](TDataSet&) { F("MARCA").SetAsString(QStringLiteral("X")); };

    items.Append();
    F("PRECO").SetAsString(QStringLiteral("2,5"));
    F("PRECO").SetAsString(QStringLiteral("2,5"));
    items.Post();
    EXPECT_EQ(changes, QStringList({QStringLiteral("MARCA=X"), QStringLiteral("PRECO=2,5"), QStringLiteral("PRECO=2,5")}));
}

TEST_F(DataSetTest, ValidateSeesTheNewValueAndRefusingKeepsTheOld)
{
    double seen = 0;
    // OnValidate can read the new value before it is accepted. Throwing keeps the old value and
    // skips OnChange.
    F("PRECO").OnValidate = [&](TField& f) {
        seen = f.AsFloat();
        if (f.AsFloat() > 10)
            throw Exception(QStringLiteral("caro demais"));
    };
    int changes = 0;
    F("PRECO").OnChange = [&](TField&) { ++changes; };

    AddItem(1, 1);
    items.Edit();
    F("PRECO").SetAsFloat(8);
    EXPECT_THROW(F("PRECO").SetAsFloat(12), Exception);
    EXPECT_EQ(seen, 12);
    EXPECT_EQ(F("PRECO").AsFloat(), 8);
    // Only the accepted 8 fired OnChange.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(F("TOTAL").AsFloat(), 0) << "no quantity yet";
    F("QTDE").SetAsFloat(3);
    // Recalculated from the pending values: 3 × 8 = 24.
    EXPECT_EQ(F("TOTAL").AsFloat(), 24) << "the pending row is calculated from its pending values";
}

// A rule that waits on a message box lets views act meanwhile (a focus
// change posting the row, a grid moving it): none of that may touch the row
// the rule is looking at.
TEST_F(DataSetTest, WhileAValidateRuleRunsItsRowIsNeitherMovedNorChangedAndViewsShowTheAcceptedValue)
{
    AddItem(1, 1);
    AddItem(1, 2);
    items.First();
    items.Edit();
    F("QTDE").SetAsFloat(2);
    F("PRECO").SetAsFloat(10);

    // Each entry tries something a view might do while the rule waits. Every one must throw
    // EAbort, so refused ends up holding all seven names.
    const std::pair<const char*, std::function<void()>> reentradas[] = {
        {"post", [this] { items.Post(); }},
        {"cancel", [this] { items.Cancel(); }},
        {"next", [this] { items.Next(); }},
        {"append", [this] { items.Append(); }},
        {"filter", [this] { items.SetFiltered(true); }},
        {"close", [this] { items.Close(); }},
        {"other field", [this] { F("NOME").SetAsString(QStringLiteral("X")); }},
    };
    QStringList refused;
    QString shownPrice;
    QString shownTotal;
    bool refuse = true;
    // The rule sees 30 through the field, while a view reading row 0 still sees the accepted 10
    // and the total 2 × 10 = 20.
    F("PRECO").OnValidate = [&](TField& price) {
        EXPECT_TRUE(items.RunningRule());
        EXPECT_EQ(price.AsFloat(), 30.0) << "the rule sees the value under test";
        for (const auto& [name, reentrada] : reentradas) {
            try {
                reentrada();
            } catch (const EAbort&) {
                refused << QString::fromLatin1(name);
            }
        }
        shownPrice = items.DisplayTextAt(0, F("PRECO"));
        shownTotal = items.DisplayTextAt(0, F("TOTAL"));
        // Aborting refuses 30, so the row stays in edit with price 10.
        if (refuse)
            Abort();
    };

    EXPECT_THROW(F("PRECO").SetAsFloat(30), EAbort);
    EXPECT_EQ(refused.size(), static_cast<qsizetype>(std::size(reentradas))) << refused.join(u',').toStdString();
    EXPECT_EQ(shownPrice, QStringLiteral("10"));
    EXPECT_EQ(shownTotal, QStringLiteral("20"));
    EXPECT_FALSE(items.RunningRule());
    EXPECT_EQ(items.State(), TDataSetState::dsEdit);
    EXPECT_EQ(F("PRECO").AsFloat(), 10.0);
    EXPECT_EQ(F("TOTAL").AsFloat(), 20.0);

    // On the second pass the rule still tries every reentry but no longer aborts. Post then stores
    // 30, and TOTAL becomes 2 × 30 = 60.
    refuse = false;
    F("PRECO").SetAsFloat(30);
    items.Post();
    // The posted row stays current as row 1.
    EXPECT_EQ(items.RecNo(), 1);
    EXPECT_EQ(F("TOTAL").AsFloat(), 60.0);
}

TEST_F(DataSetTest, ChangeAndBeforePostRulesMayNotPostTheirRowAgainButAChangeRuleMayWriteOthers)
{
    // The change rule may write another field of its own row, but posting from inside the rule is
    // refused.
    F("CODLOTE").OnChange = [this](TField&) {
        F("NOME").SetAsString(QStringLiteral("do lote"));
        EXPECT_THROW(items.Post(), EAbort);
    };
    int posts = 0;
    // Inside BeforePost, posting, moving and writing a field are all refused. The outer Post still
    // completes, and it runs BeforePost only once.
    items.BeforePost = [&](TDataSet&) {
        ++posts;
        EXPECT_THROW(items.Post(), EAbort);
        EXPECT_THROW(items.First(), EAbort);
        EXPECT_THROW(F("MARCA").SetAsString(QStringLiteral("B")), EAbort);
    };
    AddItem(7, 1);
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(items.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(F("NOME").AsString(), QStringLiteral("do lote"));
    // The refused MARCA write left nothing behind.
    EXPECT_TRUE(F("MARCA").IsNull());
}

TEST_F(DataSetTest, RefusedPostLeavesTheRowPendingWithItsValues)
{
    // Throwing EAbort from BeforePost refuses the post but keeps the insert open.
    items.BeforePost = [this](TDataSet&) {
        if (F("NOME").AsString().isEmpty())
            throw EAbort();
    };
    items.Append();
    F("ITEM").SetAsInteger(5);
    EXPECT_THROW(items.Post(), EAbort);
    EXPECT_EQ(items.State(), TDataSetState::dsInsert);
    EXPECT_EQ(F("ITEM").AsInteger(), 5);
    // The refused row is not counted, so the table is still empty.
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_THROW(items.First(), EAbort) << "moving away posts the pending row";
    EXPECT_EQ(items.State(), TDataSetState::dsInsert);

    F("NOME").SetAsString(QStringLiteral("Lápis"));
    items.Post();
    EXPECT_EQ(items.State(), TDataSetState::dsBrowse);
    EXPECT_EQ(items.RecordCount(), 1);
    EXPECT_EQ(F("NOME").AsString(), QStringLiteral("Lápis"));
}

TEST_F(DataSetTest, MovingAwayPostsAChangedRowAndDiscardsAnUntouchedNewOne)
{
    int posts = 0;
    items.BeforePost = [&](TDataSet&) { ++posts; };
    items.OnNewRecord = [this](TDataSet&) { F("MARCA").SetAsString(QStringLiteral("X")); };
    AddItem(1, 1);
    AddItem(1, 2);
    posts = 0;

    items.Append();  // only the default: no change of the user's
    // Leaving a new row whose only value came from OnNewRecord discards it without calling
    // BeforePost.
    items.First();
    EXPECT_EQ(items.RecordCount(), 2);
    EXPECT_EQ(posts, 0);

    items.Edit();
    F("PRECO").SetAsFloat(3);
    // Leaving a row that has a real change posts it and runs BeforePost once.
    items.Next();
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(F("ITEM").AsInteger(), 2);
    items.First();
    EXPECT_EQ(F("PRECO").AsFloat(), 3);

    items.Edit();
    items.Next();  // an edit without changes is discarded silently
    EXPECT_EQ(posts, 1);
}

TEST_F(DataSetTest, NewRecordRuleMayCancelTheRowAndDeleteRuleMayAbort)
{
    bool loading = true;
    // Cancelling inside OnNewRecord is allowed and returns the table to browse. loading stays true
    // for the first AddItem so that row is kept.
    items.OnNewRecord = [&](TDataSet& t) {
        if (!loading)
            t.Cancel();
    };
    // Abort in BeforeDelete stops the delete and reaches the caller as EAbort.
    items.BeforeDelete = [](TDataSet&) { Abort(); };
    AddItem(1, 1);
    loading = false;
    items.Append();
    EXPECT_EQ(items.State(), TDataSetState::dsBrowse);
    EXPECT_THROW(items.Delete(), EAbort);
    EXPECT_EQ(items.RecordCount(), 1);
}

TEST_F(DataSetTest, InsertGoesBeforeTheCurrentRowAndDeleteKeepsThePosition)
{
    AddItem(1, 1);
    AddItem(1, 3);
    items.First();
    items.Next();
    // Insert places the new row before the current one, here item 3 at RecNo 2.
    items.Insert();
    F("ITEM").SetAsInteger(2);
    items.Post();
    EXPECT_EQ(F("ITEM").AsInteger(), 2);
    EXPECT_EQ(items.RecNo(), 2);
    EXPECT_EQ(VisibleItems(), QList<int>({1, 2, 3}));

    items.SetRecNo(2);
    // Deleting a middle row makes the next row current, and deleting the last row makes the
    // previous one current.
    items.Delete();
    EXPECT_EQ(F("ITEM").AsInteger(), 3);
    items.Last();
    items.Delete();
    EXPECT_EQ(F("ITEM").AsInteger(), 1);
    // Deleting the only row leaves an empty table at Eof with null fields, and a further Delete
    // throws EDatabaseError.
    items.Delete();
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_TRUE(items.Eof());
    EXPECT_TRUE(F("ITEM").IsNull());
    EXPECT_THROW(items.Delete(), EDatabaseError);
}

TEST_F(DataSetTest, WalkingAnEmptyAndAFilledTable)
{
    items.First();
    EXPECT_TRUE(items.Eof());
    EXPECT_TRUE(items.Bof());
    // RecNo counts from 1, so 0 means there is no row.
    EXPECT_EQ(items.RecNo(), 0);
    AddItem(1, 1);
    AddItem(1, 2);
    items.First();
    EXPECT_FALSE(items.Eof());
    items.Next();
    EXPECT_FALSE(items.Eof());
    items.Next();
    EXPECT_TRUE(items.Eof()) << "Eof only after trying to pass the last row";
    EXPECT_EQ(F("ITEM").AsInteger(), 2);
}

TEST_F(DataSetTest, FilterIsEvaluatedAgainWhenSwitchedOffAndOn)
{
    int lot = 1;
    // The rule reads lot at the moment it runs, so changing lot has no effect until the filter is
    // evaluated again.
    items.OnFilterRecord = [&](TDataSet& t) { return F(t, "CODLOTE").AsInteger() == lot; };
    AddItem(1, 1);
    AddItem(2, 2);
    AddItem(1, 3);
    items.SetFiltered(true);
    EXPECT_EQ(VisibleItems(), QList<int>({1, 3}));

    lot = 2;
    items.SetFiltered(true);
    EXPECT_EQ(VisibleItems(), QList<int>({1, 3})) << "switching on again without off changes nothing";
    items.SetFiltered(false);
    EXPECT_EQ(items.RecordCount(), 3);
    // Switching the filter off and on evaluates every row again, now with lot = 2.
    items.SetFiltered(true);
    EXPECT_EQ(VisibleItems(), QList<int>({2}));

    // Each posted row is tested against the filter. Item 4 is lot 2 and shows, while item 5 is lot
    // 1 and stays hidden.
    AddItem(2, 4);
    AddItem(1, 5);
    EXPECT_EQ(VisibleItems(), QList<int>({2, 4})) << "a new row joins the view only if it passes";
    items.SetFiltered(false);
    EXPECT_EQ(VisibleItems(), QList<int>({1, 2, 3, 4, 5}));
}

TEST_F(DataSetTest, FilterKeepsTheCurrentRowWhenItStillPasses)
{
    items.OnFilterRecord = [&](TDataSet& t) { return F(t, "CODLOTE").AsInteger() == 1; };
    AddItem(2, 1);
    AddItem(1, 2);
    AddItem(1, 3);
    items.Locate(QStringLiteral("ITEM"), 3);
    // Item 3 is lot 1 and passes, so it stays current.
    items.SetFiltered(true);
    EXPECT_EQ(F("ITEM").AsInteger(), 3);
    items.SetFiltered(false);
    items.First();
    // Item 1 is lot 2 and fails, so the first passing row, item 2, becomes current.
    items.SetFiltered(true);
    EXPECT_EQ(F("ITEM").AsInteger(), 2) << "a filtered-out current row gives way to the first";
}

TEST_F(DataSetTest, LocateByValueOptionallyIgnoringCase)
{
    AddItem(1, 1, QStringLiteral("São Paulo"));
    AddItem(1, 2, QStringLiteral("são josé"));
    AddItem(1, 3, QStringLiteral("Santos"));
    items.First();

    EXPECT_FALSE(items.Locate(QStringLiteral("NOME"), QStringLiteral("SÃO JOSÉ")));
    EXPECT_EQ(F("ITEM").AsInteger(), 1) << "a failed locate does not move";
    // Case folding covers accented capitals, and the field name itself is matched regardless of
    // case, as "nome" below shows.
    EXPECT_TRUE(items.Locate(QStringLiteral("NOME"), QStringLiteral("SÃO JOSÉ"), loCaseInsensitive));
    EXPECT_EQ(F("ITEM").AsInteger(), 2);
    EXPECT_TRUE(items.Locate(QStringLiteral("nome"), QStringLiteral("san"), loCaseInsensitive | loPartialKey));
    EXPECT_EQ(F("ITEM").AsInteger(), 3);
    // A text key is converted to the field's type, so "1" finds integer item 1.
    EXPECT_TRUE(items.Locate(QStringLiteral("ITEM"), QStringLiteral("1")));
    EXPECT_EQ(F("NOME").AsString(), QStringLiteral("São Paulo"));
    // An unknown field name is an error, not a failed search.
    EXPECT_THROW(items.Locate(QStringLiteral("NADA"), 1), EDatabaseError);
}

TEST_F(DataSetTest, BookmarksSurviveSortingFilteringAndDeletesButNotClose)
{
    AddItem(1, 1, QStringLiteral("C"));
    AddItem(1, 2, QStringLiteral("A"));
    AddItem(2, 3, QStringLiteral("B"));
    items.Locate(QStringLiteral("ITEM"), 2);
    // The bookmark follows the row rather than its position, so it survives the re-sort below.
    const TBookmark second = items.GetBookmark();

    items.SetSortedField(QStringLiteral("NOME"));
    items.First();
    items.GotoBookmark(second);
    EXPECT_EQ(F("ITEM").AsInteger(), 2);

    items.OnFilterRecord = [&](TDataSet& t) { return F(t, "CODLOTE").AsInteger() == 2; };
    items.SetFiltered(true);
    // Going to a filtered-out row throws rather than landing on some other row.
    EXPECT_THROW(items.GotoBookmark(second), EDatabaseError) << "filtered out";
    items.SetFiltered(false);
    items.GotoBookmark(second);
    items.Delete();
    EXPECT_FALSE(items.BookmarkValid(second));

    items.First();
    const TBookmark first = items.GetBookmark();
    // Close discards every row, so reopening gives an empty table and earlier bookmarks become
    // invalid.
    items.Close();
    items.Open();
    EXPECT_FALSE(items.BookmarkValid(first));
    EXPECT_TRUE(items.IsEmpty());
}

TEST_F(DataSetTest, SortedTableInsertsInOrderAndMovesEditedRows)
{
    // While sorted, each posted row is placed in order and stays current.
    items.SetSortedField(QStringLiteral("NOME"));
    AddItem(1, 1, QStringLiteral("Bruno"));
    AddItem(1, 2, QStringLiteral("álvaro"));
    AddItem(1, 3, QStringLiteral("Carla"));
    AddItem(1, 4, QStringLiteral("Ana"));
    EXPECT_EQ(F("ITEM").AsInteger(), 4) << "the posted row stays current";
    EXPECT_EQ(VisibleItems(), QList<int>({2, 4, 1, 3})) << "accents and letter case do not push a name to the end";

    items.Locate(QStringLiteral("ITEM"), 3);
    items.Edit();
    F("NOME").SetAsString(QStringLiteral("Aaron"));
    // Changing the sort field moves the row, and item 3 rises to RecNo 1.
    items.Post();
    EXPECT_EQ(F("ITEM").AsInteger(), 3);
    EXPECT_EQ(items.RecNo(), 1);
    EXPECT_EQ(VisibleItems(), QList<int>({3, 2, 4, 1}));
}

TEST_F(DataSetTest, SortingRowsAlreadyThereKeepsEmptyNamesFirstAndEqualOnesInPlace)
{
    AddItem(1, 1, QStringLiteral("Bruno"));
    AddItem(1, 2);
    AddItem(1, 3, QStringLiteral("álvaro"));
    AddItem(1, 4, QStringLiteral("BRUNO"));
    AddItem(1, 5, QStringLiteral("Ana"));
    // Sorting rows already present puts the null name first. Items 1 and 4 differ only in case and
    // keep their posting order, 1 before 4.
    items.SetSortedField(QStringLiteral("NOME"));
    EXPECT_EQ(VisibleItems(), QList<int>({2, 3, 5, 1, 4}));
    // An empty name switches sorting off, and sorting again must give the same order.
    items.SetSortedField(QString());
    items.SetSortedField(QStringLiteral("NOME"));
    EXPECT_EQ(VisibleItems(), QList<int>({2, 3, 5, 1, 4})) << "rows in order stay as they are";
}

// A reader that converted its values itself puts rows straight into the
// columns: no rule runs, yet the rows read, filter, calculate and bookmark
// as posted ones.
TEST_F(DataSetTest, LoadedRowsTakeTheirPlaceAsPostedOnesWithoutRunningRules)
{
    int rules = 0;
    items.OnNewRecord = [&](TDataSet&) { ++rules; };
    items.BeforePost = [&](TDataSet&) { ++rules; };
    F("PRECO").OnValidate = [&](TField&) { ++rules; };
    // The filter still applies to loaded rows; only the row rules are skipped.
    items.OnFilterRecord = [this](TDataSet&) { return F("CODLOTE").AsInteger() == 2; };
    items.SetFiltered(true);
    AddItem(2, 1, QStringLiteral("Antes"));
    rules = 0;

    items.ReserveRows(10);
    // A loaded row gets one Append per field it has, and PostLoadedRow completes the row. Fields
    // left out, such as MARCA and QTDE, come out null.
    const auto load = [this](int lot, int item, QByteArrayView name, double price) {
        items.LoadingColumn(F("CODLOTE")).AppendNumber(lot);
        items.LoadingColumn(F("ITEM")).AppendNumber(item);
        // NOME takes the raw single-byte text just as the reader found it.
        items.LoadingColumn(F("NOME")).AppendBytes(name);
        items.LoadingColumn(F("PRECO")).AppendNumber(price);
        items.PostLoadedRow();
    };
    load(1, 2, "Fora", 1.5);
    load(2, 3, "Pre\xE7o", 2.25);
    EXPECT_EQ(rules, 0);
    // Item 2 is lot 1 and is hidden, while items 1 and 3 pass.
    EXPECT_EQ(VisibleItems(), QList<int>({1, 3}));

    items.Last();
    EXPECT_EQ(F("NOME").AsString(), QStringLiteral("Preço"));
    EXPECT_TRUE(F("MARCA").IsNull()) << "a field the reader had nothing for";
    items.Edit();
    F("QTDE").SetAsFloat(4);
    items.Post();
    // Calculated from the loaded price: 4 × 2.25 = 9.
    EXPECT_DOUBLE_EQ(F("TOTAL").AsFloat(), 9.0);
    const TBookmark loaded = items.GetBookmark();
    items.SetFiltered(false);
    EXPECT_EQ(VisibleItems(), QList<int>({1, 2, 3}));
    items.GotoBookmark(loaded);
    EXPECT_EQ(F("ITEM").AsInteger(), 3);

    items.Edit();
    EXPECT_THROW(items.LoadingColumn(F("ITEM")), EDatabaseError) << "not while a row is being edited";
    items.Cancel();
}

TEST_F(DataSetTest, CalculatedFieldsFollowTheirRowAndRefresh)
{
    AddItem(1, 1);
    items.Edit();
    F("QTDE").SetAsFloat(2);
    F("PRECO").SetAsFloat(5);
    items.Post();
    EXPECT_EQ(F("TOTAL").AsFloat(), 10);
    // ValueAt reads a row by index without moving to it, and it still supplies TOTAL.
    EXPECT_EQ(items.ValueAt(0, F("TOTAL")).toDouble(), 10);
}

TEST_F(DataSetTest, CalculatedFieldsAreComputedOncePerReadOfARowUntilRefreshed)
{
    AddItem(1, 1);
    AddItem(1, 2);
    calculations = 0;
    // Six reads of two rows cause only two calculations, because each row's calculated values are
    // kept until refreshed.
    for (int i = 0; i < 3; ++i) {
        items.ValueAt(0, F("TOTAL"));
        items.ValueAt(1, F("TOTAL"));
    }
    EXPECT_EQ(calculations, 2);
    // Refreshing drops the kept values, so the next read of row 0 calculates again.
    items.RefreshCalculatedFields();
    items.ValueAt(0, F("TOTAL"));
    EXPECT_EQ(calculations, 3);
    EXPECT_THROW(F("TOTAL").SetAsFloat(1), EDatabaseError) << "a calculated field is not stored by hand";
}

TEST_F(DataSetTest, AssigningOutsideEditOrInsertIsRefused)
{
    AddItem(1, 1);
    // After AddItem the table is browsing, so an assignment needs Edit first.
    EXPECT_THROW(F("ITEM").SetAsInteger(2), EDatabaseError);
    TDataSet closed(QStringLiteral("mdFechada"));
    closed.AddField(QStringLiteral("A"), TFieldType::ftInteger);
    // A table that was never opened refuses Append.
    EXPECT_THROW(closed.Append(), EDatabaseError);
    EXPECT_THROW(items.AddField(QStringLiteral("B"), TFieldType::ftInteger), EDatabaseError);
}

// Records what one data source hears.
struct Recorder : TDataLink {
    // Keeps only the event kind and ignores the field.
    void DataEvent(TDataEvent event, TField*) override { events.push_back(event); }
    std::vector<TDataEvent> events;
};

TEST_F(DataSetTest, SuspendedViewsHearOneChangeWhenTheLastResumeComes)
{
    TDataSource source(&items);
    Recorder recorder;
    source.AddLink(&recorder);
    int stateChanges = 0;
    source.OnStateChange = [&](TDataSource&) { ++stateChanges; };

    // Disable calls nest. Views hear nothing until an equal number of EnableControls calls arrive,
    // and then one dataset change and one state update stand in for everything in between.
    items.DisableControls();
    items.DisableControls();
    AddItem(1, 1);
    items.EnableControls();
    EXPECT_TRUE(recorder.events.empty()) << "still suspended once";
    items.EnableControls();
    EXPECT_EQ(recorder.events,
              std::vector<TDataEvent>({TDataEvent::deDataSetChange, TDataEvent::deUpdateState}));
    EXPECT_FALSE(items.ControlsDisabled());

    recorder.events.clear();
    stateChanges = 0;
    items.Edit();
    F("NOME").SetAsString(QStringLiteral("x"));
    items.Post();
    // Edit and Post each change state once. The assignment sends a field change, and Post ends
    // with a record change after its state update.
    EXPECT_EQ(stateChanges, 2);
    EXPECT_EQ(recorder.events, std::vector<TDataEvent>({TDataEvent::deUpdateState, TDataEvent::deFieldChange,
                                                        TDataEvent::deUpdateState, TDataEvent::deRecordChange}));
}

TEST_F(DataSetTest, DataSourceOutlivingItsTableIsDetached)
{
    TDataSource source;
    {
        TDataSet temporary(QStringLiteral("mdTemp"));
        // The table is destroyed at the end of this block, while the source lives on.
        source.SetDataSet(&temporary);
    }
    // Destroying the table detached the source, which now reports the table as inactive.
    EXPECT_EQ(source.DataSet(), nullptr);
    EXPECT_EQ(source.State(), TDataSetState::dsInactive);
}

TEST_F(DataSetTest, AfterScrollAndAfterPostRules)
{
    QStringList log;
    items.AfterScroll = [&](TDataSet&) { log << QStringLiteral("scroll"); };
    items.AfterPost = [&](TDataSet&) { log << QStringLiteral("post"); };
    AddItem(1, 1);
    AddItem(1, 2);
    log.clear();
    items.First();
    items.Next();
    items.Next();  // already at the last row: no scroll
    // AfterPost fired only during AddItem, which the clear wiped. First and the first Next each
    // scroll once.
    EXPECT_EQ(log, QStringList({QStringLiteral("scroll"), QStringLiteral("scroll")}));
}

} // namespace
