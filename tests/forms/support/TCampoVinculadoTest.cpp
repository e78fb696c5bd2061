/*
 * Tests TCampoVinculado, which binds a QLineEdit to a table field through a TDataSource. The
 * editor shows the field's display text, switches to the edit text while it has focus, and stores
 * what was typed on Return or when the focus leaves. The editor sits in a shown window beside a
 * second line edit, so moving the focus produces real focus-out events. Other tests cover refusals
 * that restore the old value and return the focus, date and mask handling through QtInputMask,
 * read-only mode, and either the editor or the table being destroyed first.
 */
#include "TCampoVinculado.h"

#include "forms/FormsTestSupport.h"

#include "Messages.h"
#include "support/ScriptedInteraction.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// In this notation the middle 0 keeps the literals out of the stored value, and the last part is
// the blank character; TheMaskShowsLiteralsThatAreNotStored checks both.
const QString kCnpjMask = QStringLiteral("99.999.999/9999-99;0; ");

// NOME cut at 10 characters, an integer, and a CNPJ typed through its mask.
std::unique_ptr<TDataSet> NovaTabela()
{
    auto table = std::make_unique<TDataSet>(QStringLiteral("mdTeste"));
    table->AddField(QStringLiteral("NOME"), TFieldType::ftWideString, 10);
    table->AddField(QStringLiteral("NUMERO"), TFieldType::ftInteger);
    table->AddField(QStringLiteral("CNPJ"), TFieldType::ftWideString, 20).SetEditMask(kCnpjMask);
    table->AddField(QStringLiteral("DATA"), TFieldType::ftDate);
    table->Open();
    return table;
}

void Acrescentar(TDataSet& table, const QString& nome, int numero, const QString& cnpj)
{
    table.Append();
    table.FieldByName(QStringLiteral("NOME")).SetAsString(nome);
    table.FieldByName(QStringLiteral("NUMERO")).SetAsInteger(numero);
    table.FieldByName(QStringLiteral("CNPJ")).SetAsString(cnpj);
    table.Post();
}


class TCampoVinculadoTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Row one's CNPJ fills every mask position; row two leaves CNPJ empty.
        Acrescentar(*table, QStringLiteral("ANA"), 1, QStringLiteral("11222333000181"));
        Acrescentar(*table, QStringLiteral("BRUNO"), 2, QString());
        table->First();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(editor);
        layout->addWidget(outro);
        window.show();
        QApplication::setActiveWindow(&window);
        // The window gave its first editor the focus.
        outro->setFocus();
    }

    TField& Campo(const char* name) { return table->FieldByName(QString::fromLatin1(name)); }
    std::unique_ptr<TCampoVinculado> Vincular(const char* name)
    {
        return std::make_unique<TCampoVinculado>(*editor, source, QString::fromLatin1(name));
    }
    // Focuses the editor, replaces its text as typed and leaves it for
    // another widget; the focus a refusal sends back arrives then.
    void DigitarESair(const QString& texto)
    {
        editor->setFocus();
        editor->selectAll();
        Digitar(*editor, texto);
        outro->setFocus();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<TDataSet> table = NovaTabela();
    TDataSource source{table.get()};
    QWidget window;
    QLineEdit* editor = new QLineEdit(&window);
    QLineEdit* outro = new QLineEdit(&window);
};

TEST_F(TCampoVinculadoTest, ShowsTheCurrentRowAndFollowsTheTable)
{
    const auto campo = Vincular("NOME");
    EXPECT_EQ(editor->text(), QStringLiteral("ANA"));
    struct Step {
        const char* what;
        std::function<void(TDataSet&)> action;
        QString shown;
    };
    const std::vector<Step> steps = {
        {"scroll", [](TDataSet& t) { t.Next(); }, QStringLiteral("BRUNO")},
        {"field change",
         [](TDataSet& t) {
             t.Edit();
             t.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("CARLOS"));
         },
         QStringLiteral("CARLOS")},
        {"cancel", [](TDataSet& t) { t.Cancel(); }, QStringLiteral("BRUNO")},
        {"first", [](TDataSet& t) { t.First(); }, QStringLiteral("ANA")},
        {"close", [](TDataSet& t) { t.Close(); }, QString()},
    };
    for (const Step& step : steps) {
        step.action(*table);
        // The close step leaves no row, so the editor is emptied.
        EXPECT_EQ(editor->text(), step.shown) << step.what;
    }
}

TEST_F(TCampoVinculadoTest, AnotherFieldsChangeLeavesTheEditorAlone)
{
    const auto campo = Vincular("NOME");
    table->Edit();
    editor->setFocus();
    Digitar(*editor, QStringLiteral("X"));
    Campo("NUMERO").SetAsInteger(5);
    // Changing NUMERO does not reset NOME's editor: ANA plus the typed X stays.
    EXPECT_EQ(editor->text(), QStringLiteral("ANAX"));
}

TEST_F(TCampoVinculadoTest, ShowsTheDisplayTextUnlessBeingEdited)
{
    Campo("NUMERO").SetDisplayFormat(QStringLiteral("000"));
    Campo("NUMERO").SetEditFormat(QStringLiteral("0"));
    const auto campo = Vincular("NUMERO");
    // Display format 000 shows 001 while the editor is unfocused; focusing it switches to the edit
    // format's 1, and leaving switches back.
    EXPECT_EQ(editor->text(), QStringLiteral("001"));
    editor->setFocus();
    EXPECT_EQ(editor->text(), QStringLiteral("1"));
    outro->setFocus();
    EXPECT_EQ(editor->text(), QStringLiteral("001"));
}

// Leaving the editor or pressing Enter stores the text, cut to the field.
TEST_F(TCampoVinculadoTest, FinishingStoresTheTypedText)
{
    const std::vector<std::pair<const char*, std::function<void(QLineEdit&, QLineEdit&)>>> ways = {
        {"leave", [](QLineEdit&, QLineEdit& other) { other.setFocus(); }},
        {"enter", [](QLineEdit& edit, QLineEdit&) { Tecla(edit, Qt::Key_Return); }},
    };
    for (const auto& [way, finish] : ways) {
        table->Cancel();
        const auto campo = Vincular("NOME");
        editor->setFocus();
        editor->selectAll();
        // Twelve characters are typed; nothing is stored and the table stays browsing until the
        // finishing step.
        Digitar(*editor, QStringLiteral("ABCDEFGHIJKL"));
        EXPECT_EQ(table->State(), TDataSetState::dsBrowse) << way;
        finish(*editor, *outro);
        // Only the field's ten characters are kept, and the editor shows the kept text.
        EXPECT_EQ(Campo("NOME").AsString(), QStringLiteral("ABCDEFGHIJ")) << way;
        EXPECT_EQ(editor->text(), QStringLiteral("ABCDEFGHIJ")) << way;
        EXPECT_EQ(table->State(), TDataSetState::dsEdit) << way;
        // Modified shows the change is pending in the row, not posted.
        EXPECT_TRUE(table->Modified()) << way;
    }
}

TEST_F(TCampoVinculadoTest, LeavingWithoutTypingLeavesTheTableBrowsing)
{
    const auto campo = Vincular("NOME");
    editor->setFocus();
    outro->setFocus();
    // Focusing and leaving with no typing stores nothing.
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
}

TEST_F(TCampoVinculadoTest, TypingIntoAnEmptyTableInsertsARow)
{
    // Empties the table, so there is no current row to edit.
    while (!table->IsEmpty())
        table->Delete();
    const auto campo = Vincular("NOME");
    DigitarESair(QStringLiteral("DANIEL"));
    // Typing into an empty table starts an insert rather than an edit.
    EXPECT_EQ(table->State(), TDataSetState::dsInsert);
    EXPECT_EQ(Campo("NOME").AsString(), QStringLiteral("DANIEL"));
}

TEST_F(TCampoVinculadoTest, AnErrorIsShownAndTheOldValueComesBack)
{
    const auto campo = Vincular("NUMERO");
    ScriptedInteraction script;
    // The conversion message is expected as an error. The field keeps 1, the editor is reset to it
    // and unmodified, and the focus is back in the editor.
    script.Expect(MessageKind::Erro, QStringLiteral("'abc' is not a valid integer value"));
    DigitarESair(QStringLiteral("abc"));
    EXPECT_EQ(Campo("NUMERO").AsInteger(), 1);
    EXPECT_EQ(editor->text(), QStringLiteral("1"));
    EXPECT_FALSE(editor->isModified());
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(TCampoVinculadoTest, ARuleThatWarnsRefusesSilently)
{
    Campo("NOME").OnValidate = [](TField& field) {
        if (field.AsString() == QStringLiteral("ZÉ"))
            Avisar(QStringLiteral("Nome curto demais."));
    };
    const auto campo = Vincular("NOME");
    ScriptedInteraction script;
    script.Expect(MessageKind::Aviso, QStringLiteral("Nome curto demais."));
    DigitarESair(QStringLiteral("ZÉ"));
    EXPECT_EQ(Campo("NOME").AsString(), QStringLiteral("ANA"));
    EXPECT_EQ(editor->text(), QStringLiteral("ANA"));
    EXPECT_TRUE(editor->hasFocus());
}

TEST_F(TCampoVinculadoTest, ADateIsTypedAsDayMonthYearAndABlankDateEmptiesTheField)
{
    const auto campo = Vincular("DATA");
    // A date field gets a day/month/year input mask.
    EXPECT_EQ(editor->inputMask(), QStringLiteral("00/00/0000"));
    // The eight digits fill 05/03/2010, which is stored as 5 March 2010.
    DigitarESair(QStringLiteral("05032010"));
    EXPECT_EQ(Campo("DATA").AsDate(), QDate(2010, 3, 5));
    EXPECT_EQ(editor->text(), QStringLiteral("05/03/2010"));

    editor->setFocus();
    editor->selectAll();
    // Deleting every digit leaves only the mask's literals, which counts as blank and empties
    // DATA.
    Tecla(*editor, Qt::Key_Delete);
    outro->setFocus();
    EXPECT_TRUE(Campo("DATA").IsNull());
}

TEST_F(TCampoVinculadoTest, TheEditorTakesNoMoreThanTheFieldKeeps)
{
    const auto campo = Vincular("NOME");
    EXPECT_EQ(editor->maxLength(), 10);
}

TEST_F(TCampoVinculadoTest, TranslatesOurMasksToQts)
{
    // Each pair gives our mask and Qt's. The 9 and 0 characters swap roles between the two
    // notations, the middle part is dropped and the blank character is kept; an empty mask stays
    // empty.
    const std::vector<std::pair<QString, QString>> cases = {
        {kCnpjMask, QStringLiteral("00.000.000/0000-00; ")},
        {QStringLiteral("999.999.999-99;0; "), QStringLiteral("000.000.000-00; ")},
        {QStringLiteral("00000-000;0; "), QStringLiteral("99999-999; ")},
        {QStringLiteral("99/99/9999;1; "), QStringLiteral("00/00/0000; ")},
        {QStringLiteral("99;0;_"), QStringLiteral("00;_")},
        {QString(), QString()},
    };
    for (const auto& [ours, qts] : cases)
        EXPECT_EQ(QtInputMask(ours), qts) << ours.toStdString();
}

TEST_F(TCampoVinculadoTest, TheMaskShowsLiteralsThatAreNotStored)
{
    const auto campo = Vincular("CNPJ");
    EXPECT_EQ(editor->inputMask(), QStringLiteral("00.000.000/0000-00"));
    // The literals are shown both while unfocused and while editing.
    EXPECT_EQ(editor->text(), QStringLiteral("11.222.333/0001-81"));
    editor->setFocus();
    EXPECT_EQ(editor->text(), QStringLiteral("11.222.333/0001-81"));

    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("11222333000181"), QStringLiteral("11222333000181")},
        {QStringLiteral("123"), QStringLiteral("123")},
    };
    for (const auto& [typed, stored] : cases) {
        DigitarESair(typed);
        EXPECT_EQ(Campo("CNPJ").AsString(), stored) << typed.toStdString();
        // Post ends the edit, so the next case starts browsing again.
        table->Post();
    }
    // After storing 123, the editor shows it inside the mask, with spaces at the empty positions.
    EXPECT_EQ(editor->displayText(), QStringLiteral("12.3  .   /    -  "));
}

TEST_F(TCampoVinculadoTest, ReadOnlyBoxesOnlyShow)
{
    const auto campo = Vincular("NOME");
    // A read-only editor ignores typing and leaves the table browsing.
    campo->SetSomenteLeitura(true);
    EXPECT_TRUE(editor->isReadOnly());
    DigitarESair(QStringLiteral("X"));
    EXPECT_EQ(editor->text(), QStringLiteral("ANA"));
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
}

TEST_F(TCampoVinculadoTest, TheEditorMayGoFirst)
{
    const auto campo = Vincular("NOME");
    // The binding outlives its editor: a later table move is handled and Editor() returns null.
    delete editor;
    table->Next();
    EXPECT_EQ(campo->Editor(), nullptr);
}

TEST_F(TCampoVinculadoTest, TheTableMayGoFirst)
{
    const auto campo = Vincular("NOME");
    // After the table is destroyed, Field() returns null; typing then stores nothing and the
    // editor is left empty.
    table.reset();
    EXPECT_EQ(campo->Field(), nullptr);
    DigitarESair(QStringLiteral("X"));
    EXPECT_EQ(editor->text(), QString());
}

} // namespace
