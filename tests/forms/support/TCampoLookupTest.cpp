/*
 * Tests TCampoLookup, which binds a QComboBox to one field of the current table row through a
 * TDataSource. It fills the combo from a lookup dataset of the repository, keyed by one column and
 * showing another. Each test places the combo in a shown window beside a second line edit, so the
 * user leaving the combo is simulated by moving the focus, and typing is sent key by key to the
 * combo's line edit. The tests cover the items and their order, suggestions that ignore case and
 * accents, and what is stored on Return, on leaving or on picking from the list. They also cover
 * how refused values are put back, and how the combo follows the table, a reloaded list and its
 * own deletion.
 */
#include "TCampoLookup.h"

#include "Errors.h"
#include "Messages.h"
#include "SetIsInformation.h"
#include "TComboLookup.h"
#include "TdmRepository.h"
#include "support/ScriptedInteraction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFont>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Display text of bank 237; tests choose this item and expect code 237 stored.
const QString kBradesco = QStringLiteral("237 - BRADESCO");
const QString kSaoPaulo = QStringLiteral("São Paulo - SP");

// A supplier's city and bank, in two rows.
std::unique_ptr<TDataSet> NovaTabela()
{
    auto table = std::make_unique<TDataSet>(QStringLiteral("mdFornecedor"));
    // CIDADEUF holds the city's shown text itself, while BANCO holds an integer code, so the two
    // bindings store different kinds of value.
    table->AddField(QStringLiteral("CIDADEUF"), TFieldType::ftWideString, 110);
    table->AddField(QStringLiteral("BANCO"), TFieldType::ftInteger);
    table->Open();
    return table;
}

void Acrescentar(TDataSet& table, const QString& cidadeUF, int banco)
{
    table.Append();
    table.FieldByName(QStringLiteral("CIDADEUF")).SetAsString(cidadeUF);
    table.FieldByName(QStringLiteral("BANCO")).SetAsInteger(banco);
    table.Post();
}

void Tecla(QWidget& widget, int key, const QString& text = QString())
{
    // Sends a press only, with no release; plain characters travel in text with key 0, as Digitar
    // sends them.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
}

class TCampoLookupTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The lists are loaded before any binding is made, because the combo is filled when
        // TCampoLookup is constructed (see RecarregarReadsAListFilledLater).
        repositorio.CarregarBancos();
        repositorio.CarregarCidades();
        // Row one holds city Exterior - EX and bank 1; row two holds Abadia de Goiás - GO and bank
        // 341. Tests start on row one.
        Acrescentar(*table, QStringLiteral("Exterior - EX"), 1);
        Acrescentar(*table, QStringLiteral("Abadia de Goiás - GO"), 341);
        table->First();
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(combo);
        layout->addWidget(outro);
        // The window must be shown and active for setFocus to move the focus and send the
        // focus-out the binding reacts to. The focus starts on outro so that focusing the combo is
        // a real change.
        window.show();
        QApplication::setActiveWindow(&window);
        outro->setFocus();
    }

    TField& Campo(const char* name) { return table->FieldByName(QString::fromLatin1(name)); }
    std::unique_ptr<TCampoLookup> VincularCidade()
    {
        // The city binding uses CIDADEUF as both key and shown column, so the stored value is the
        // text itself.
        return std::make_unique<TCampoLookup>(*combo, source, QStringLiteral("CIDADEUF"), repositorio.memCidade,
                                              QStringLiteral("CIDADEUF"), QStringLiteral("CIDADEUF"));
    }
    std::unique_ptr<TCampoLookup> VincularBanco()
    {
        // The bank binding stores CODIGO into BANCO and shows NOME's display text.
        return std::make_unique<TCampoLookup>(*combo, source, QStringLiteral("BANCO"), repositorio.memBanco,
                                              QStringLiteral("CODIGO"), QStringLiteral("NOME"));
    }
    // Focuses the combo, replaces its text as typed, key by key.
    void Digitar(const QString& texto)
    {
        // selectAll followed by Delete empties the line edit first, so the typed text replaces the
        // old text; an empty texto leaves the edit empty.
        combo->setFocus();
        combo->lineEdit()->selectAll();
        Tecla(*combo->lineEdit(), Qt::Key_Delete);
        for (const QChar c : texto)
            Tecla(*combo->lineEdit(), 0, QString(c));
    }

    TdmRepository repositorio;
    std::unique_ptr<TDataSet> table = NovaTabela();
    TDataSource source{table.get()};
    QWidget window;
    // Both widgets are owned by window; TheComboMayGoFirst deletes combo before the binding to
    // check that the binding survives it.
    QComboBox* combo = new QComboBox(&window);
    QLineEdit* outro = new QLineEdit(&window);
};

// Takes the focus, as a message box does, and answers with the default
// button. Installed for its lifetime.
class FocoRoubado : public InteractionHandler {
public:
    // The previous handler is saved here and put back in the destructor, so handlers nest; copying
    // is deleted because two copies would each restore it.
    explicit FocoRoubado(QWidget& destino) : destino_(destino), anterior_(InstallInteractionHandler(this)) {}
    ~FocoRoubado() override { InstallInteractionHandler(anterior_); }
    FocoRoubado(const FocoRoubado&) = delete;
    FocoRoubado& operator=(const FocoRoubado&) = delete;

    // Moves the focus as a real message box would, so the binding receives a focus-out while it is
    // still storing; then it answers with the default button for that kind.
    int Show(const MessageRequest& request) override
    {
        ++mostradas_;
        destino_.setFocus();
        return DefaultAnswer(request.kind);
    }
    int Mostradas() const { return mostradas_; }

private:
    QWidget& destino_;
    InteractionHandler* anterior_;
    int mostradas_ = 0;
};

// Ways the user ends the typing.
const std::vector<std::pair<const char*, std::function<void(QComboBox&, QWidget&)>>> kTerminar = {
    {"enter", [](QComboBox& box, QWidget&) { Tecla(*box.lineEdit(), Qt::Key_Return); }},
    {"leave", [](QComboBox&, QWidget& other) { other.setFocus(); }},
};

TEST_F(TCampoLookupTest, OffersTheLookupRowsInTheirOrder)
{
    const struct {
        const char* what;
        std::function<std::unique_ptr<TCampoLookup>()> bind;
        TDataSet& list;
        const char* key;
        const char* shown;
    } cases[] = {
        {"banks", [this] { return VincularBanco(); }, repositorio.memBanco, "CODIGO", "NOME"},
        {"cities", [this] { return VincularCidade(); }, repositorio.memCidade, "CIDADEUF", "CIDADEUF"},
    };
    for (const auto& c : cases) {
        const auto campo = c.bind();
        const TField& key = c.list.FieldByName(QString::fromLatin1(c.key));
        const TField& shown = c.list.FieldByName(QString::fromLatin1(c.shown));
        // Each list row becomes one item in the list's order; first, middle and last positions are
        // sampled. An item's text is the shown column's display text, and its data is the key
        // column's text.
        ASSERT_EQ(combo->count(), c.list.RecordCount()) << c.what;
        for (const int position : {0, c.list.RecordCount() / 2, c.list.RecordCount() - 1}) {
            EXPECT_EQ(combo->itemText(position), c.list.DisplayTextAt(position, shown)) << c.what;
            EXPECT_EQ(combo->itemData(position).toString(), c.list.TextAt(position, key)) << c.what;
        }
    }
    // The last binding made is the city one, so this pins the city list's row count.
    EXPECT_EQ(combo->count(), 5565);
}

TEST_F(TCampoLookupTest, TypingSuggestsIgnoringCaseAndAccents)
{
    const auto campo = VincularCidade();
    // Three spellings that differ in case and accents must give the same suggestions.
    for (const QString& typed : {QStringLiteral("sao pa"), QStringLiteral("SÃO PA"), QStringLiteral("são Pa")}) {
        Digitar(typed);
        QCompleter* completer = campo->Completer();
        EXPECT_TRUE(completer->popup()->isVisible()) << typed.toStdString();
        QStringList sugestoes;
        // setCurrentRow returns false past the last completion, which ends the walk.
        for (int row = 0; completer->setCurrentRow(row); ++row)
            sugestoes << completer->currentCompletion();
        // Suggestions keep the list's stored spelling with accents; São Patrício - GO comes first,
        // and a later test expects it to be stored when the typed text is accepted.
        EXPECT_EQ(sugestoes.value(0), QStringLiteral("São Patrício - GO")) << typed.toStdString();
        EXPECT_TRUE(sugestoes.contains(kSaoPaulo)) << typed.toStdString();
        for (const QString& sugestao : sugestoes)
            EXPECT_TRUE(sugestao.startsWith(QStringLiteral("São Pa"))) << sugestao.toStdString();
        // Hidden between spellings so the next Digitar does not start with the popup already open.
        completer->popup()->hide();
    }
}

TEST_F(TCampoLookupTest, AcceptingASuggestionStoresIt)
{
    const auto campo = VincularCidade();
    int mudancas = 0;
    // Counts OnChange calls to show that moving through the popup stores nothing until Return is
    // pressed.
    Campo("CIDADEUF").OnChange = [&mudancas](TField&) { ++mudancas; };
    Digitar(QStringLiteral("sao pa"));
    QAbstractItemView* popup = campo->Completer()->popup();
    // Steps Down until São Paulo is current; the ASSERT stops the loop if Down no longer moves the
    // selection.
    while (popup->currentIndex().data().toString() != kSaoPaulo) {
        const QModelIndex antes = popup->currentIndex();
        Tecla(*popup, Qt::Key_Down);
        ASSERT_NE(popup->currentIndex(), antes);
    }
    Tecla(*popup, Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(Campo("CIDADEUF").AsString(), kSaoPaulo);
    EXPECT_EQ(combo->currentText(), kSaoPaulo);
    // Storing puts the row into edit without posting it.
    EXPECT_EQ(table->State(), TDataSetState::dsEdit);
    // Not the first suggestion on the way.
    EXPECT_EQ(mudancas, 1);
}

TEST_F(TCampoLookupTest, AcceptingTheTypedTextStoresTheFirstItemItStarts)
{
    const auto campo = VincularCidade();
    for (const auto& [way, finish] : kTerminar) {
        // "sao pa" stores the first item it starts, São Patrício - GO. A complete name typed in
        // capitals stores the item in the list's own spelling.
        for (const auto& [typed, stored] : {std::pair(QStringLiteral("sao pa"), QStringLiteral("São Patrício - GO")),
                                            std::pair(QStringLiteral("SAO PAULO - SP"), kSaoPaulo)}) {
            // Cancel drops the previous pass's edit, so each pass starts browsing row one.
            table->Cancel();
            Digitar(typed);
            // As a click elsewhere does.
            campo->Completer()->popup()->hide();
            finish(*combo, *outro);
            EXPECT_EQ(Campo("CIDADEUF").AsString(), stored) << way << ' ' << typed.toStdString();
            EXPECT_EQ(combo->currentText(), stored) << way;
            EXPECT_EQ(table->State(), TDataSetState::dsEdit) << way;
        }
    }
}

// "237" names the bank appended last, and starts "237 - BRADESCO" before it.
TEST_F(TCampoLookupTest, AnItemNamedWholeIsChosen)
{
    // The bank is appended after the list loads, and bound afterwards, so the combo includes it.
    repositorio.memBanco.Append();
    repositorio.memBanco.FieldByName(QStringLiteral("CODIGO")).SetAsString(QStringLiteral("900"));
    repositorio.memBanco.FieldByName(QStringLiteral("NOME")).SetAsString(kBradesco.left(3));
    repositorio.memBanco.Post();
    const auto campo = VincularBanco();
    Digitar(QStringLiteral("237"));
    campo->Completer()->popup()->hide();
    // Typed text that equals an item's whole text picks that item, even though "237 - BRADESCO"
    // comes earlier and also starts with it.
    Tecla(*combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Campo("BANCO").AsInteger(), 900);
}

TEST_F(TCampoLookupTest, ChoosingABankStoresItsCode)
{
    const std::vector<std::pair<const char*, std::function<void()>>> ways = {
        {"list", [this] { emit combo->activated(combo->findText(kBradesco)); }},
        {"typed",
         [this] {
             Digitar(QStringLiteral("237 - b"));
             combo->completer()->popup()->hide();
             outro->setFocus();
         }},
    };
    for (const auto& [way, choose] : ways) {
        table->Cancel();
        const auto campo = VincularBanco();
        // Row one has bank 1, so the combo opens on 1 - BB.
        EXPECT_EQ(combo->currentText(), QStringLiteral("1 - BB")) << way;
        choose();
        EXPECT_EQ(Campo("BANCO").AsInteger(), 237) << way;
        EXPECT_EQ(combo->currentText(), kBradesco) << way;
        // The current item's data is the stored code, so the index follows the stored value and
        // not only the text.
        EXPECT_EQ(combo->itemData(combo->currentIndex()).toString(), QStringLiteral("237")) << way;
        EXPECT_EQ(table->State(), TDataSetState::dsEdit) << way;
    }
}

TEST_F(TCampoLookupTest, ClearingTheChoiceClearsTheField)
{
    const std::vector<std::pair<const char*, std::function<void(TCampoLookup&)>>> ways = {
        {"empty text, enter",
         [this](TCampoLookup&) {
             Digitar(QString());
             Tecla(*combo->lineEdit(), Qt::Key_Return);
         }},
        {"empty text, leave",
         [this](TCampoLookup&) {
             Digitar(QString());
             outro->setFocus();
         }},
        {"Limpar", [](TCampoLookup& campo) { EXPECT_TRUE(campo.Limpar()); }},
    };
    for (const auto& [way, clear] : ways) {
        table->Cancel();
        // Moves to row two, bank 341, so there is a value to clear.
        table->Next();
        const auto campo = VincularBanco();
        ASSERT_EQ(combo->currentText(), QStringLiteral("341 - ITAU")) << way;
        clear(*campo);
        EXPECT_TRUE(Campo("BANCO").IsNull()) << way;
        // A cleared field leaves no current item, rather than an item with empty text.
        EXPECT_EQ(combo->currentIndex(), -1) << way;
        EXPECT_EQ(combo->currentText(), QString()) << way;
        EXPECT_EQ(table->State(), TDataSetState::dsEdit) << way;
    }
}

TEST_F(TCampoLookupTest, FollowsTheTable)
{
    const auto campo = VincularBanco();
    struct Step {
        const char* what;
        std::function<void(TDataSet&)> action;
        QString shown;
    };
    const std::vector<Step> steps = {
        {"first row", [](TDataSet&) {}, QStringLiteral("1 - BB")},
        {"scroll", [](TDataSet& t) { t.Next(); }, QStringLiteral("341 - ITAU")},
        {"field change",
         [](TDataSet& t) {
             t.Edit();
             t.FieldByName(QStringLiteral("BANCO")).SetAsInteger(237);
         },
         kBradesco},
        {"key not in the list", [](TDataSet& t) { t.FieldByName(QStringLiteral("BANCO")).SetAsInteger(99999); },
         QString()},
        {"cancel", [](TDataSet& t) { t.Cancel(); }, QStringLiteral("341 - ITAU")},
        {"null", [](TDataSet& t) { t.Edit(); t.FieldByName(QStringLiteral("BANCO")).Clear(); }, QString()},
        {"first", [](TDataSet& t) { t.Cancel(); t.First(); }, QStringLiteral("1 - BB")},
        {"close", [](TDataSet& t) { t.Close(); }, QString()},
    };
    for (const Step& step : steps) {
        step.action(*table);
        EXPECT_EQ(combo->currentText(), step.shown) << step.what;
        // The index must match the text shown, not only the line edit's contents.
        EXPECT_EQ(combo->currentIndex(), combo->findText(step.shown)) << step.what;
    }
}

TEST_F(TCampoLookupTest, AnotherFieldsChangeLeavesTheTypedTextAlone)
{
    const auto campo = VincularCidade();
    table->Edit();
    Digitar(QStringLiteral("sao"));
    // Changing BANCO does not touch the city combo, so its half-typed text stays as it is.
    Campo("BANCO").SetAsInteger(5);
    EXPECT_EQ(combo->currentText(), QStringLiteral("sao"));
}

TEST_F(TCampoLookupTest, TextThatStartsNoItemIsPutBack)
{
    const auto campo = VincularCidade();
    for (const auto& [way, finish] : kTerminar) {
        Digitar(QStringLiteral("xyzzy"));
        finish(*combo, *outro);
        // No item starts with xyzzy, so nothing is stored: the old value is shown again and the
        // table stays browsing.
        EXPECT_EQ(Campo("CIDADEUF").AsString(), QStringLiteral("Exterior - EX")) << way;
        EXPECT_EQ(combo->currentText(), QStringLiteral("Exterior - EX")) << way;
        EXPECT_EQ(table->State(), TDataSetState::dsBrowse) << way;
    }
}

TEST_F(TCampoLookupTest, ARefusedValueIsPutBack)
{
    const struct {
        const char* what;
        std::function<void()> rule;
        QString shown;
    } cases[] = {
        {"abort", [] { Abort(); }, QString()},
        {"error", [] { throw Exception(QStringLiteral("Banco bloqueado.")); }, QStringLiteral("Banco bloqueado.")},
    };
    for (const auto& c : cases) {
        table->Cancel();
        const auto campo = VincularBanco();
        Campo("BANCO").OnValidate = [&c](TField&) { c.rule(); };
        ScriptedInteraction script;
        if (!c.shown.isEmpty())
            script.Expect(MessageKind::Erro, c.shown);
        // Escolher returns false when the field refuses the value; both the field and the combo
        // keep bank 1.
        EXPECT_FALSE(campo->Escolher(combo->findText(kBradesco))) << c.what;
        EXPECT_EQ(Campo("BANCO").AsInteger(), 1) << c.what;
        EXPECT_EQ(combo->currentText(), QStringLiteral("1 - BB")) << c.what;
        // The rule captures c by reference, so it is removed before c goes out of scope.
        Campo("BANCO").OnValidate = nullptr;
    }
}

// The warning takes the focus while the typed text is being stored.
TEST_F(TCampoLookupTest, ARuleThatWarnsIsShownOnce)
{
    const auto campo = VincularBanco();
    Campo("BANCO").OnValidate = [](TField&) { Avisar(QStringLiteral("Banco bloqueado.")); };
    // Installed after the rule, it answers the Avisar call and takes the focus in the middle of
    // storing; only one message may result from that extra focus-out.
    FocoRoubado mensagens(*outro);
    Digitar(QStringLiteral("237 - b"));
    campo->Completer()->popup()->hide();
    Tecla(*combo->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(mensagens.Mostradas(), 1);
    EXPECT_EQ(Campo("BANCO").AsInteger(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("1 - BB"));
}

TEST_F(TCampoLookupTest, ChoosingTheValueHeldLeavesTheTableBrowsing)
{
    const auto campo = VincularBanco();
    // Choosing the item already held succeeds. Neither this nor retyping the same text and leaving
    // opens an edit.
    EXPECT_TRUE(campo->Escolher(combo->currentIndex()));
    Digitar(QStringLiteral("1 - BB"));
    outro->setFocus();
    EXPECT_EQ(table->State(), TDataSetState::dsBrowse);
}

TEST_F(TCampoLookupTest, SetsTheVisibleRowsOfTheListAndTheSuggestions)
{
    const auto campo = VincularCidade();
    for (const int rows : {5, 20}) {
        // Sets the row count of both the dropdown list and the completer's popup.
        campo->SetMaxVisibleItems(rows);
        EXPECT_EQ(combo->maxVisibleItems(), rows);
        EXPECT_EQ(campo->Completer()->maxVisibleItems(), rows);
    }
}

TEST_F(TCampoLookupTest, RecarregarReadsAListFilledLater)
{
    TdmRepository vazio;
    table->Next();
    // vazio's bank list is empty when the binding is made, so the combo starts with no items and
    // no text.
    TCampoLookup campo(*combo, source, QStringLiteral("BANCO"), vazio.memBanco, QStringLiteral("CODIGO"),
                       QStringLiteral("NOME"));
    EXPECT_EQ(combo->count(), 0);
    EXPECT_EQ(combo->currentText(), QString());
    // The QPointer tracks the old model; Recarregar replaces it and the old model is deleted,
    // which the null check shows.
    const QPointer<QAbstractItemModel> anterior = combo->model();
    vazio.CarregarBancos();
    campo.Recarregar();
    EXPECT_TRUE(anterior.isNull());
    EXPECT_EQ(combo->count(), vazio.memBanco.RecordCount());
    // After reloading, the combo shows the current row's bank, 341 from row two.
    EXPECT_EQ(combo->currentText(), QStringLiteral("341 - ITAU"));
}

// Combos over the same rows share their model; a list sorted again and read
// again gets one of its own, and the combo not read again keeps the old.
TEST_F(TCampoLookupTest, AListSortedAgainShowsItsNewOrderOnceReadAgain)
{
    const auto campo = VincularBanco();
    QComboBox segundo;
    TCampoLookup outroCampo(segundo, source, QStringLiteral("BANCO"), repositorio.memBanco, QStringLiteral("CODIGO"),
                            QStringLiteral("NOME"));
    // Two bindings over memBanco share a single model object.
    EXPECT_EQ(segundo.model(), combo->model());
    const QStringList porCodigo = {combo->itemText(0), combo->itemText(1), combo->itemText(2)};
    ASSERT_EQ(porCodigo,
              (QStringList{QStringLiteral("1 - BB"), QStringLiteral("2 - BACEN"), QStringLiteral("3 - BASA")}));

    TDataSet& bancos = repositorio.memBanco;
    // Sorting by NOME changes the list's order; only the combo that is reloaded sees the new
    // order.
    bancos.SetSortedField(QStringLiteral("NOME"));
    campo->Recarregar();
    const TField& nome = bancos.FieldByName(QStringLiteral("NOME"));
    ASSERT_EQ(combo->count(), bancos.RecordCount());
    for (int position = 0; position < bancos.RecordCount(); ++position)
        ASSERT_EQ(combo->itemText(position), bancos.DisplayTextAt(position, nome)) << position;
    EXPECT_NE(combo->itemText(1), porCodigo[1]);
    // The reloaded combo gets a model of its own, while segundo keeps the old model in code order.
    EXPECT_NE(segundo.model(), combo->model());
    EXPECT_EQ(QStringList({segundo.itemText(0), segundo.itemText(1), segundo.itemText(2)}), porCodigo);

    // Both combos follow row two to 341 - ITAU, each finding the code in its own model.
    table->Next();
    for (const QComboBox* lista : {combo, static_cast<QComboBox*>(&segundo)}) {
        EXPECT_EQ(lista->currentText(), QStringLiteral("341 - ITAU"));
        EXPECT_EQ(lista->itemData(lista->currentIndex()).toString(), QStringLiteral("341"));
    }
    // Reloading segundo as well puts it back on the same model as combo.
    outroCampo.Recarregar();
    EXPECT_EQ(segundo.model(), combo->model());
}

// The lookup combo takes its items' width from the shared model; once shown
// (a plain combo measures its items again then) its hints are a plain
// combo's, in any font, and with no items too.
TEST_F(TCampoLookupTest, AComboLookupMeasuresAsAPlainCombo)
{
    TdmRepository vazio;
    QFont grande = combo->font();
    // A font seven points larger checks that the size hints follow the font.
    grande.setPointSize(grande.pointSize() + 7);
    const struct {
        const char* what;
        TDataSet& list;
        const char* key;
        const char* shown;
        int count;
    } cases[] = {
        {"cities", repositorio.memCidade, "CIDADEUF", "CIDADEUF", 5565},
        {"no banks", vazio.memBanco, "CODIGO", "NOME", 0},
    };
    for (const auto& c : cases) {
        for (const QFont& fonte : {combo->font(), grande}) {
            TComboLookup medido;
            QComboBox simples;
            std::vector<std::unique_ptr<TCampoLookup>> campos;
            // The same binding is made on a TComboLookup and on a plain QComboBox in the same
            // font, so both have the same items to measure.
            for (QComboBox* caixa : {static_cast<QComboBox*>(&medido), &simples}) {
                caixa->setFont(fonte);
                campos.push_back(std::make_unique<TCampoLookup>(*caixa, source, QStringLiteral("CIDADEUF"), c.list,
                                                                QString::fromLatin1(c.key),
                                                                QString::fromLatin1(c.shown)));
            }
            // Hints are compared only after showing, because a plain combo measures its items
            // again then.
            medido.show();
            simples.show();
            const std::string caso = std::string(c.what) + " " + std::to_string(fonte.pointSize());
            EXPECT_EQ(medido.count(), c.count) << caso;
            EXPECT_EQ(medido.sizeHint(), simples.sizeHint()) << caso;
            EXPECT_EQ(medido.minimumSizeHint(), simples.minimumSizeHint()) << caso;
        }
    }
}

TEST_F(TCampoLookupTest, InformationModeKeepsFollowingTheTable)
{
    const auto campo = VincularBanco();
    // Information mode disables the combo, but the binding keeps updating its text.
    SetIsInformation(combo, true);
    table->Next();
    EXPECT_FALSE(combo->isEnabled());
    EXPECT_EQ(combo->currentText(), QStringLiteral("341 - ITAU"));
}

TEST_F(TCampoLookupTest, TheComboMayGoFirst)
{
    const auto campo = VincularBanco();
    // The binding is left without its combo: a table move is handled, Combo() returns null, and
    // Limpar still clears the field.
    delete combo;
    table->Next();
    EXPECT_EQ(campo->Combo(), nullptr);
    EXPECT_TRUE(campo->Limpar());
    EXPECT_TRUE(Campo("BANCO").IsNull());
}

} // namespace
