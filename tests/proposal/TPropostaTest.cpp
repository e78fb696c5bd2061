/*
 * Tests TProposta against pipe-separated proposal files with sections opened by names such as
 * #HEADER, #BODY, #FOOTER and #QUADROSOCIETARIO and closed by #END. The tests cover loading into
 * the header, lot, item, supplier and partner tables, saving through Gravar and TEscritorProposta,
 * and the checks made on entry. Each test writes its lines into a temporary folder through
 * BidFiles and loads them with LerArquivoProposta. Every dialog a step should raise is declared
 * beforehand with ScriptedInteraction. The item table is filtered to the current lot; a
 * TProdutosSemFiltro lifts that filter for its own scope, so tests that count or search all items
 * open one first.
 */
#include "Errors.h"
#include "TEscritorProposta.h"
#include "TvoTextFile.h"
#include "proposal/PropostaTestSupport.h"
#include "support/FileSizeLimit.h"
#include "support/ScriptedInteraction.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Notice expected from a save when items lack a price. It names lot 1; tests derive other lists by
// replacing "lote(s) 1 ", for example with "lote(s) 3, 1 " when lot 3 is found first.
const QString kLotesSemPreco = QStringLiteral(
    "No(s) lote(s) 1 está faltando informação de preço em algum item. Caso o lote não tenha a cotação em "
    "todos os itens, o fornecedor ficará inabilitado a participar dos lances neste lote.");
// Message expected for each failed load. A test that fails two loads in a row expects it twice.
const QString kFalhaAbertura = QStringLiteral("Impossivel abrir arquivo selecionado");

// Returns the index of the line equal to section in full, so "#BODY " or "#body" do not match; the
// result is -1 when absent. Callers add 1 to reach the first data line after the section name.
int IndexOf(const QStringList& lines, const char* section)
{
    return static_cast<int>(lines.indexOf(QString::fromLatin1(section)));
}

// Each test gets a fresh temporary folder and one TProposta. Looping tests build their own
// TProposta per case, so one case's load cannot leave state for the next.
class TPropostaTest : public testing::Test {
protected:
    // Uses EXPECT rather than ASSERT, so a failed load is reported while the test goes on. The
    // path is returned so save tests can write back over the same file and compare bytes.
    QString Load(const QStringList& lines, const QString& name = QStringLiteral("proposta.ovl"))
    {
        const QString path = files.Write(name, lines);
        EXPECT_TRUE(proposta.LerArquivoProposta(path));
        return path;
    }
    // Looks the field up by name on each call, so it always refers to the item row that is current
    // at that moment.
    TField& Produto(const char* field) { return proposta.mdProdutos.FieldByName(QString::fromLatin1(field)); }
    // Turning the filter off and on after moving the lot makes the item table show the items of
    // the lot just located before Locate searches by ITEM. Because this is a void helper, a failed
    // ASSERT here returns only from the helper, not from the calling test.
    void GoToItem(int lot, int item)
    {
        ASSERT_TRUE(proposta.mdLotes.Locate(QStringLiteral("CODLOTE"), lot));
        proposta.mdProdutos.SetFiltered(false);
        proposta.mdProdutos.SetFiltered(true);
        ASSERT_TRUE(proposta.mdProdutos.Locate(QStringLiteral("ITEM"), item));
    }

    // Temporary folder that holds every file a test writes.
    BidFiles files;
    // Document under test, shared by every step of one test.
    TProposta proposta;
};

TEST_F(TPropostaTest, WorkedExampleLoadsIntoEveryTable)
{
    Load(LinhasExemplo());
    TDataSet& header = proposta.mdHeader;
    EXPECT_EQ(header.RecordCount(), 1);
    EXPECT_EQ(Texto(header, "DESCTIPOLICITACAO"), QStringLiteral("Pregão Eletrônico"));
    EXPECT_EQ(Texto(header, "DESCTIPOAPURACAO"), QStringLiteral("Por Lote"));
    // The display text keeps the six-digit zero padding the file carries.
    EXPECT_EQ(header.FieldByName(QStringLiteral("CODLICITACAO")).DisplayText(), QStringLiteral("000045"));

    TDataSet& lotes = proposta.mdLotes;
    // ASSERT, because the DisplayTextAt calls below read row 1, which must exist.
    ASSERT_EQ(lotes.RecordCount(), 2);
    EXPECT_EQ(lotes.RecNo(), 1) << "the first lot is current after a load";
    const TField& maximo = lotes.FieldByName(QStringLiteral("PRECOMAXIMOLOTE"));
    // Prices are displayed with a dot for thousands and a comma for decimals.
    EXPECT_EQ(lotes.DisplayTextAt(0, maximo), QStringLiteral("1.050,00"));
    EXPECT_EQ(lotes.DisplayTextAt(1, maximo), QStringLiteral("4.500,00"));
    EXPECT_EQ(lotes.DisplayTextAt(1, lotes.FieldByName(QStringLiteral("NOMELOTE"))), QStringLiteral("MATERIAL HOSPITALAR"));

    // Right after a load only the first lot's items are visible: 2 of the 3 items.
    EXPECT_TRUE(proposta.mdProdutos.Filtered());
    EXPECT_EQ(proposta.mdProdutos.RecordCount(), 2) << "the filter shows the first lot's items";
    {
        // Inside this block all 3 items are visible; the guard's destructor brings the filter
        // back, which the next check confirms.
        const TProdutosSemFiltro todos(proposta);
        EXPECT_EQ(proposta.mdProdutos.RecordCount(), 3);
    }
    EXPECT_EQ(proposta.mdProdutos.RecordCount(), 2) << "the filter is back";
    proposta.mdProdutos.First();
    // A multi-line description keeps its CR LF pair after loading.
    EXPECT_EQ(Produto("DESCRICAO").AsString(), QStringLiteral("Corpo transparente\r\nTinta azul"));
    EXPECT_EQ(Produto("CODSUBGRUPO").AsInteger(), 2);
    proposta.mdProdutos.Next();
    // A price of 0,00 in the file must load as the number zero, not as an empty field.
    EXPECT_EQ(Produto("PRECOUNITARIO").AsFloat(), 0.0);
    EXPECT_FALSE(Produto("PRECOUNITARIO").IsNull()) << "0,00 reads back as 0";

    TDataSet& fornecedor = proposta.fornecedor.mdFornecedor;
    EXPECT_EQ(fornecedor.RecordCount(), 1);
    EXPECT_EQ(Texto(fornecedor, "CIDADEUF"), QStringLiteral("Curitiba - PR"));
    EXPECT_EQ(Texto(fornecedor, "CIDADEUF_AGENCIA"), QStringLiteral("Curitiba - PR"));
    EXPECT_EQ(Texto(fornecedor, "CIDADE"), QStringLiteral("Curitiba"));
    EXPECT_EQ(Texto(fornecedor, "MICROPEQEMPRESA"), QStringLiteral("1"));
    // Set by the "<QS>" line of the example. MarkersAreResetByEveryLoad removes that line and sees
    // this flag go false.
    EXPECT_TRUE(proposta.exigeQuadroSocietario);
    EXPECT_FALSE(proposta.previewSalvarComo);
    EXPECT_EQ(proposta.fornecedor.mdQuadroSocietario.RecordCount(), 1);
    EXPECT_EQ(proposta.fornecedor.cnpjSociosCadastrados.Count(), 1);
    EXPECT_TRUE(proposta.fornecedor.validacaoAtiva);
    // Loading writes into the tables, yet it must not count as an unsaved change.
    EXPECT_FALSE(proposta.Alterada()) << "a load leaves nothing unsaved";
    EXPECT_TRUE(proposta.Carregada());
}

// Loads the stored fixture, writes it to a copy and expects identical bytes, which shows the
// writer reproduces what the reader accepted.
TEST_F(TPropostaTest, WorkedExampleIsWrittenBackByteForByte)
{
    const QString original = QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl");
    ASSERT_TRUE(proposta.LerArquivoProposta(original));
    // Checks that the fixture on disk and the lines built by LinhasExemplo are the same file, so
    // tests using either source agree.
    EXPECT_EQ(BidFiles::Read(original), BidFiles::Read(files.Write(QStringLiteral("linhas.ovl"), LinhasExemplo())))
        << "the fixture is the example of the tests' lines";
    ScriptedInteraction script;
    // Writing the example raises the missing-price notice for lot 1, so it is scripted before
    // Escrever runs.
    script.Expect(MessageKind::Informacao, kLotesSemPreco);
    const QString copy = files.Path(QStringLiteral("copia.ovl"));
    {
        // The braces end the file object's life before the copy is read back below.
        TvoTextFile file(copy, QStringLiteral("w"));
        TEscritorProposta(proposta).Escrever(file);
    }
    EXPECT_EQ(BidFiles::Read(copy), BidFiles::Read(original));
}

// The example has no supplier e-mail. The save must stop with a warning, leave the file's bytes
// untouched and keep the supplier row in edit so it can be corrected.
TEST_F(TPropostaTest, SavingTheWorkedExampleStopsAtTheMissingEmailAndLeavesTheFile)
{
    const QString path = Load(LinhasExemplo());
    const QByteArray before = BidFiles::Read(path);
    ScriptedInteraction script;
    script.Expect(MessageKind::Aviso, QStringLiteral("Informe o E-mail do fornecedor."));
    EXPECT_FALSE(proposta.Gravar(path));
    EXPECT_EQ(BidFiles::Read(path), before);
    EXPECT_EQ(proposta.fornecedor.mdFornecedor.State(), TDataSetState::dsEdit) << "the row stays for correction";
}

TEST_F(TPropostaTest, SavedFileLoadsBackTheSameAndDropsThePreviewMarker)
{
    QStringList lines = LinhasCompletas();
    // Inserting "<PREVIEWSAVEAS>" right after the #REQUIRED line sets previewSalvarComo on load.
    // The reload below must not find it again.
    lines.insert(IndexOf(lines, "#REQUIRED") + 1, QStringLiteral("<PREVIEWSAVEAS>"));
    const QString path = Load(lines);
    EXPECT_TRUE(proposta.previewSalvarComo);

    // Item 2 of lot 1 is the one searched for by name after the reload.
    GoToItem(1, 2);
    proposta.mdProdutos.Edit();
    Produto("PRECOUNITARIO").SetAsString(QStringLiteral("0,40"));
    // A brand containing "|" must survive the round trip; the writer escapes it, as
    // WriterValueFormsAndEscapes shows.
    Produto("MARCA").SetAsString(QStringLiteral("Marca | C"));
    proposta.mdProdutos.Post();
    EXPECT_TRUE(proposta.Alterada());

    ScriptedInteraction script;
    // A successful save reports the full path it wrote.
    script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + path + QStringLiteral(" !!!"));
    ASSERT_TRUE(proposta.Gravar(path));
    EXPECT_FALSE(proposta.Alterada());
    // A successful save must leave no ".gravando" file next to the target.
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".gravando")));

    TProposta reloaded;
    ASSERT_TRUE(reloaded.LerArquivoProposta(path));
    EXPECT_FALSE(reloaded.previewSalvarComo);
    EXPECT_TRUE(reloaded.exigeQuadroSocietario);
    // Lifts the lot filter so Locate can find the item whatever lot is current.
    const TProdutosSemFiltro todos(reloaded);
    ASSERT_TRUE(reloaded.mdProdutos.Locate(QStringLiteral("NOMEPRODUTO"), QStringLiteral("LÁPIS PRETO Nº 2")));
    EXPECT_EQ(Texto(reloaded.mdProdutos, "MARCA"), QStringLiteral("Marca | C"));
    EXPECT_EQ(reloaded.mdProdutos.FieldByName(QStringLiteral("PRECOUNITARIO")).AsFloat(), 0.4);
    EXPECT_EQ(Texto(reloaded.fornecedor.mdFornecedor, "EMAIL"), QStringLiteral("contato@exemplo.com.br"));
    EXPECT_EQ(Texto(reloaded.fornecedor.mdFornecedor, "CIDADEREPRESENTANTE"), QStringLiteral("Curitiba"));
    // The saved file must have exactly 17 lines, each ending in CR LF, with no blank lines.
    EXPECT_EQ(BidFiles::Read(path).count("\r\n"), 17) << "no blank lines, CR LF everywhere";
}

// Each case breaks one thing in an otherwise complete file. The expected message is the single
// refusal the save gives first; the file must stay as it was.
TEST_F(TPropostaTest, SaveChecksStopInOrderWithTheirMessages)
{
    struct Case {
        const char* name;
        std::function<void(QStringList&)> change;
        QString message;
    };
    // Both lambdas return references, so a case can assign a rewritten line in place.
    const auto footer = [](QStringList& l) -> QString& { return l[IndexOf(l, "#FOOTER") + 1]; };
    const auto header = [](QStringList& l) -> QString& { return l[IndexOf(l, "#HEADER") + 1]; };
    const std::vector<Case> cases = {
        {"no supplier", [&](QStringList& l) { l.removeAt(IndexOf(l, "#FOOTER") + 1); },
         QStringLiteral("Antes de gravar a proposta, informe os dados do Fornecedor.")},
        {"validity required", [&](QStringList& l) { footer(l) = WithColumn(footer(l), 40, QString()); },
         QStringLiteral("Para gravar, é necessário informar a validade da proposta.")},
        {"deadline without unit", [&](QStringList& l) {
             // Setting header column 8 to "2" and blanking supplier column 42 together produce the
             // delivery-deadline refusal.
             header(l) = WithColumn(header(l), 8, QStringLiteral("2"));
             footer(l) = WithColumn(footer(l), 42, QString());
         }, QStringLiteral("Para gravar, é necessário informar o prazo de entrega/execução.")},
        {"partners required", [&](QStringList& l) { l.removeAt(IndexOf(l, "#QUADROSOCIETARIO") + 1); },
         QStringLiteral("Para gravar, é necessário informar o Quadro Societário.")},
        {"registry of a priced item", [&](QStringList& l) {
             // The fourth line after #BODY is the item these cases break. A single space in column
             // 14 is refused just as an empty value is.
             l[IndexOf(l, "#BODY") + 3] = WithColumn(l[IndexOf(l, "#BODY") + 3], 14, QStringLiteral(" "));
         }, QStringLiteral("Por favor, preencha o campo \"Registro Anvisa\", que é obrigatório para os itens destacados em amarelo.")},
        {"manufacturer of a priced item", [&](QStringList& l) {
             l[IndexOf(l, "#BODY") + 3] = WithColumn(l[IndexOf(l, "#BODY") + 3], 16, QString());
         }, QStringLiteral("Por favor, preencha o campo \"CNPJ Fabricante\", que é obrigatório para os itens destacados em amarelo.")},
        {"determination mode not a number", [&](QStringList& l) { header(l) = WithColumn(header(l), 10, QStringLiteral("X")); },
         QStringLiteral("O tipo da apuração do arquivo da licitação (\"X\") não é um número.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = LinhasCompletas();
        c.change(lines);
        TProposta document;
        // Every case reuses the same file name, overwriting the previous case's file.
        const QString path = files.Write(QStringLiteral("checks.ovl"), lines);
        ASSERT_TRUE(document.LerArquivoProposta(path));
        // Captured after the load, so the comparison below shows the refused save wrote nothing.
        const QByteArray before = BidFiles::Read(path);
        ScriptedInteraction script;
        script.Expect(MessageKind::Informacao, c.message);
        EXPECT_FALSE(document.Gravar(path));
        EXPECT_EQ(BidFiles::Read(path), before);
        // Where the refusal is, for a window to show it.
        const std::optional<TItemRecusado>& item = document.ItemRecusado();
        // Only the item checks, whose messages start with "Por favor", point at an item; the other
        // refusals must leave ItemRecusado empty.
        const bool doItem = c.message.startsWith(QStringLiteral("Por favor"));
        ASSERT_EQ(item.has_value(), doItem);
        if (doItem) {
            // The broken item belongs to lot 2.
            EXPECT_EQ(item->lote, 2);
            EXPECT_EQ(item->campo, c.message.contains(QStringLiteral("Anvisa")) ? QStringLiteral("REGISTROANVISA")
                                                                                 : QStringLiteral("CNPJFABRICANTE"));
            // The bookmark can point outside the current lot, so the filter is lifted before
            // GotoBookmark.
            const TProdutosSemFiltro todos(document);
            document.mdProdutos.GotoBookmark(item->linha);
            EXPECT_EQ(Texto(document.mdProdutos, "NOMEPRODUTO"), QStringLiteral("LUVA DE PROCEDIMENTO"));
        }
    }
}

// Each case changes the complete file in a way the save must accept. The cases script any lots
// notice and then the success message.
TEST_F(TPropostaTest, WhatTheSaveDoesNotRequire)
{
    struct Case {
        const char* name;
        std::function<void(QStringList&)> change;
        QString lotsWarning;
    };
    const auto footer = [](QStringList& l) -> QString& { return l[IndexOf(l, "#FOOTER") + 1]; };
    const auto header = [](QStringList& l) -> QString& { return l[IndexOf(l, "#HEADER") + 1]; };
    const std::vector<Case> cases = {
        {"validity optional", [&](QStringList& l) {
             // With header column 7 set to "1", an empty validity in supplier column 40 no longer
             // blocks the save.
             header(l) = WithColumn(header(l), 7, QStringLiteral("1"));
             footer(l) = WithColumn(footer(l), 40, QString());
         }, kLotesSemPreco},
        {"natural person with <QS> needs no partners", [&](QStringList& l) {
             // The supplier gets an 11-digit number and three flag columns changed, and the
             // partner line is removed; the save still passes even though "<QS>" is present.
             footer(l) = WithColumn(footer(l), 2, QStringLiteral("11144477735"));
             footer(l) = WithColumn(footer(l), 39, QStringLiteral("1"));
             footer(l) = WithColumn(footer(l), 47, QStringLiteral("0"));
             footer(l) = WithColumn(footer(l), 56, QStringLiteral("0"));
             l.removeAt(IndexOf(l, "#QUADROSOCIETARIO") + 1);
         }, kLotesSemPreco},
        {"unpriced item needs no registry", [&](QStringList& l) {
             QString& item = l[IndexOf(l, "#BODY") + 3];
             // The broken item is given price 0,00 and an empty column 14. Pricing the item before
             // it at 1,00 takes lot 1 out of the notice, so the notice names lot 2 instead.
             item = WithColumn(WithColumn(item, 9, QStringLiteral("0,00")), 14, QString());
             l[IndexOf(l, "#BODY") + 2] = WithColumn(l[IndexOf(l, "#BODY") + 2], 9, QStringLiteral("1,00"));
         }, QString(kLotesSemPreco).replace(QStringLiteral("lote(s) 1 "), QStringLiteral("lote(s) 2 "))},
        {"per item: no lots warning", [&](QStringList& l) { header(l) = WithColumn(header(l), 10, QStringLiteral("0")); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = LinhasCompletas();
        c.change(lines);
        TProposta document;
        const QString path = files.Write(QStringLiteral("passes.ovl"), lines);
        ASSERT_TRUE(document.LerArquivoProposta(path));
        ScriptedInteraction script;
        // The notice is scripted only when a case expects one, so an unexpected notice fails the
        // case.
        if (!c.lotsWarning.isEmpty())
            script.Expect(MessageKind::Informacao, c.lotsWarning);
        script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + path + QStringLiteral(" !!!"));
        EXPECT_TRUE(document.Gravar(path));
    }
}

// Two unpriced lot 3 items are inserted before lot 1's items.
TEST_F(TPropostaTest, LotsWithoutPriceAreListedOnceInOrderOfDiscovery)
{
    QStringList lines = LinhasCompletas();
    const int body = IndexOf(lines, "#BODY");
    lines.insert(body + 1, QStringLiteral("003|TERCEIRO|1|1.1.1|X|1,00|UN||0,00|0,00|||||0||0|"));
    lines.insert(body + 2, QStringLiteral("003|TERCEIRO|2|1.1.2|Y|1,00|UN||0,00|0,00|||||0||0|"));
    const QString path = Load(lines);
    ScriptedInteraction script;
    // The lot list follows the order in which lots appear in the file, "3, 1", not numeric order.
    script.Expect(MessageKind::Informacao, QString(kLotesSemPreco).replace(QStringLiteral("lote(s) 1 "), QStringLiteral("lote(s) 3, 1 ")))
        .Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + path + QStringLiteral(" !!!"));
    ASSERT_TRUE(proposta.Gravar(path));
    EXPECT_EQ(proposta.ListarLotesSemPreco(), QStringLiteral("3, 1"));
    // Lot 3 has two unpriced items but is counted once.
    EXPECT_EQ(proposta.lotesSemPreco.Count(), 2);
}

// The save must fail on a size-limited write while keeping the old file's bytes, the unsaved flag
// and no leftover temporary file.
TEST_F(TPropostaTest, FailedWriteKeepsTheOriginalAndTheUnsavedFlag)
{
    const QString path = Load(LinhasCompletas());
    const QByteArray before = BidFiles::Read(path);
    GoToItem(1, 2);
    proposta.mdProdutos.Edit();
    Produto("PRECOUNITARIO").SetAsFloat(0.3);
    proposta.mdProdutos.Post();

    ScriptedInteraction script;
    // %1 appears twice in the template, and arg fills both with the path.
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("Não foi possível gravar a proposta em %1.\nErro ao tentar gravar o arquivo: %1\nO arquivo anterior foi mantido.")
                      .arg(path));
    {
        // A disk that fills up, even for a user whom permissions do not stop.
        const FileSizeLimit full(100);
        // The limit lasts only for this block, so the reads after it are not capped.
        EXPECT_FALSE(proposta.Gravar(path));
    }
    EXPECT_EQ(BidFiles::Read(path), before);
    EXPECT_TRUE(proposta.Alterada());
    // Hidden files are listed too, so a leftover temporary file of any kind would show up here.
    EXPECT_EQ(QDir(files.Folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("proposta.ovl")})
        << "the new file is removed";
}

// The document first holds a good load. A failed load must then empty every table, clear the flags
// and refuse a later save.
TEST_F(TPropostaTest, FailedLoadEmptiesEverythingAndRefusesToSave)
{
    Load(LinhasCompletas());
    QStringList broken = LinhasExemplo();
    // Lot "XYZ" is not a number, so the whole load fails, not only that line.
    broken.insert(IndexOf(broken, "#BODY") + 2, QStringLiteral("XYZ|LOTE RUIM|1|1.1.1|X|1,00|UN||0,00|0,00|"));
    const QString path = files.Write(QStringLiteral("quebrado.ovl"), broken);

    ScriptedInteraction script;
    // Three dialogs, in this order: the broken load, the load of a missing file, then the refused
    // save.
    script.Expect(MessageKind::Informacao, kFalhaAbertura)
        .Expect(MessageKind::Informacao, kFalhaAbertura)
        .Expect(MessageKind::Informacao, QStringLiteral("Abra um arquivo de licitação antes de gravar a proposta."));
    EXPECT_FALSE(proposta.LerArquivoProposta(path));
    // Every table is checked, including the supplier and partner tables filled by the earlier good
    // load.
    for (TDataSet* table : {&proposta.mdHeader, &proposta.mdLotes, &proposta.mdProdutos,
                            &proposta.fornecedor.mdFornecedor, &proposta.fornecedor.mdQuadroSocietario})
        EXPECT_TRUE(table->IsEmpty()) << table->Name().toStdString();
    EXPECT_EQ(proposta.fornecedor.cnpjSociosCadastrados.Count(), 0);
    EXPECT_FALSE(proposta.Alterada());
    EXPECT_FALSE(proposta.carregando);
    EXPECT_FALSE(proposta.exigeQuadroSocietario);
    // A path that does not exist fails the same way and raises the same message.
    EXPECT_FALSE(proposta.LerArquivoProposta(files.Path(QStringLiteral("nao-existe.ovl"))));
    EXPECT_FALSE(proposta.Gravar(path));
}

// Each case gives a whole file and the row counts each table must have afterwards. Failed loads
// must leave every count at zero.
TEST_F(TPropostaTest, ReaderEdgeCases)
{
    struct Case {
        const char* name;
        QStringList lines;
        bool loads;
        int headers, lots, items, suppliers, partners;
    };
    const QString item = QStringLiteral("001|L|1|1.1.1|X|1,00|UN||0,00|0,00|");
    // 43 empty columns with columns 0, 38 and 42 filled. The join gives 42 separators, and the
    // trailing "|" makes 43, so the line ends right after its 43rd column.
    QStringList fornecedor43(43);
    fornecedor43[0] = QStringLiteral("N");
    fornecedor43[38] = QStringLiteral("2");
    fornecedor43[42] = QStringLiteral("1");
    const QString linha43 = fornecedor43.join(QLatin1Char('|')) + QLatin1Char('|');
    const std::vector<Case> cases = {
        {"header only", {QStringLiteral("#HEADER"), QStringLiteral("000001|E|000001|2019|1|1|1|1|0|0|0|"), QStringLiteral("#END")}, true, 1, 0, 0, 0, 0},
        {"blank line in the body fails", {QStringLiteral("#BODY"), item, QString(), QStringLiteral("#END")}, false, 0, 0, 0, 0, 0},
        {"lower-case or padded section names open nothing",
         {QStringLiteral("#header"), QStringLiteral("x|"), QStringLiteral("#BODY "), QStringLiteral("y|"), QStringLiteral("#END")}, true, 0, 0, 0, 0, 0},
        {"lots not contiguous",
         {QStringLiteral("#BODY"), item, QStringLiteral("002|M|1|1.1.1|X|1,00|UN||0,00|0,00|"),
          QStringLiteral("001|OUTRO NOME|2|1.1.1|X|1,00|UN||0,00|0,00|"), QStringLiteral("#END")}, true, 0, 2, 3, 0, 0},
        {"sections repeat and append", {QStringLiteral("#BODY"), item, QStringLiteral("#END"), QStringLiteral("#BODY"), item, QStringLiteral("#END")}, true, 0, 1, 2, 0, 0},
        {"a number that does not convert fails", {QStringLiteral("#BODY"), QStringLiteral("001|L|1|1.1.1|X|abc|UN||0,00|0,00|"), QStringLiteral("#END")}, false, 0, 0, 0, 0, 0},
        {"thousands separators in prices", {QStringLiteral("#BODY"), QStringLiteral("001|L|1|1.1.1|X|1.234,50|UN||0,00|2.000,00|"), QStringLiteral("#END")}, true, 0, 1, 1, 0, 0},
        {"supplier line ending after column 43", {QStringLiteral("#FOOTER"), linha43, QStringLiteral("#END")}, true, 0, 0, 0, 1, 0},
        {"partner without registry number is dropped",
         {QStringLiteral("#QUADROSOCIETARIO"), QStringLiteral("A|11144477735|R|1||B|Curitiba|PR|80010000|||||||||1|1|05/03/2010||1|"),
          QStringLiteral("B|52998224725|R|1||B|Curitiba|PR|80010000|||||||||1|1|05/03/2010|9|1|"), QStringLiteral("#END")}, true, 0, 0, 0, 0, 1},
        {"bad date fails", {QStringLiteral("#QUADROSOCIETARIO"), QStringLiteral("B|52998224725|R|1||B|Curitiba|PR|80010000|||||||||1|1|31/02/2010|9|1|"), QStringLiteral("#END")}, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProposta document;
        const QString path = files.Write(QStringLiteral("caso.ovl"), c.lines);
        ScriptedInteraction script;
        if (!c.loads)
            script.Expect(MessageKind::Informacao, kFalhaAbertura);
        EXPECT_EQ(document.LerArquivoProposta(path), c.loads);
        // Lifted for every case so the item count covers all lots.
        const TProdutosSemFiltro todos(document);
        EXPECT_EQ(document.mdHeader.RecordCount(), c.headers);
        EXPECT_EQ(document.mdLotes.RecordCount(), c.lots);
        EXPECT_EQ(document.mdProdutos.RecordCount(), c.items);
        EXPECT_EQ(document.fornecedor.mdFornecedor.RecordCount(), c.suppliers);
        EXPECT_EQ(document.fornecedor.mdQuadroSocietario.RecordCount(), c.partners);
    }
}

// A lot number the table refuses, near the top of a 30,000-line file, must end the load with a
// single failure message and empty items. The same document must load the fixture afterwards.
TEST_F(TPropostaTest, ALoadFailingEarlyInALargeFileStopsReadingAndFailsCleanly)
{
    // Far more lines than the reader runs ahead of the tables, with a lot
    // number the table refuses near the top.
    QStringList lines = {QStringLiteral("#BODY"), QStringLiteral("001|L|1|1.1.1|X|1,00|UN||0,00|0,00|"),
                         QStringLiteral("99999|L|2|1.1.1|X|1,00|UN||0,00|0,00|")};
    // Adds items 3 to 29999 of lot 001 after the refused line.
    for (int item = 3; item < 30'000; ++item)
        lines << QStringLiteral("001|L|%1|1.1.1|X|1,00|UN||0,00|0,00|").arg(item);
    const QString path = files.Write(QStringLiteral("grande.ovl"), lines);
    ScriptedInteraction script;
    script.Expect(MessageKind::Informacao, kFalhaAbertura);
    EXPECT_FALSE(proposta.LerArquivoProposta(path));
    EXPECT_TRUE(proposta.mdProdutos.IsEmpty());
    EXPECT_TRUE(proposta.LerArquivoProposta(QStringLiteral(PROPOSTA_FIXTURES "/exemplo.ovl")))
        << "the document loads again afterwards";
}

// An empty header line still gives a header row. Both codes default to "0", CODENTIDADE stays null
// and the kind reads "Sem licitação".
TEST_F(TPropostaTest, BlankHeaderLineDefaultsTheTwoCodesAndPricesLoadWithoutQuestions)
{
    Load({QStringLiteral("#HEADER"), QString(), QStringLiteral("#END"), QStringLiteral("#BODY"),
          QStringLiteral("001|L|1|1.1.1|X|1,00|UN||50,00|10,00|"), QStringLiteral("#END")});
    EXPECT_EQ(Texto(proposta.mdHeader, "CODTIPOAPURACAO"), QStringLiteral("0"));
    EXPECT_EQ(Texto(proposta.mdHeader, "OBRIGATORIOCONTABANCO"), QStringLiteral("0"));
    EXPECT_TRUE(proposta.mdHeader.FieldByName(QStringLiteral("CODENTIDADE")).IsNull());
    EXPECT_EQ(Texto(proposta.mdHeader, "DESCTIPOLICITACAO"), QStringLiteral("Sem licitação"));
    proposta.mdProdutos.First();
    // No dialog is scripted, so loading a price above the item's maximum must raise no question.
    EXPECT_EQ(Produto("PRECOUNITARIO").AsFloat(), 50.0) << "a price above the maximum loads as it is";
}

TEST_F(TPropostaTest, MarkersAreResetByEveryLoad)
{
    // Different file names keep the two loads from sharing a file.
    Load(LinhasExemplo(), QStringLiteral("a.ovl"));
    EXPECT_TRUE(proposta.exigeQuadroSocietario);
    QStringList without = LinhasExemplo();
    without.removeAt(IndexOf(without, "<QS>"));
    Load(without, QStringLiteral("b.ovl"));
    EXPECT_FALSE(proposta.exigeQuadroSocietario);
}

// Header columns 5, 6 and 10 of a minimal header line select the kind's name, the determination's
// name and the number label.
TEST_F(TPropostaTest, HeaderNamesTheKindAndTheDetermination)
{
    struct Case {
        QString kind, nature, determination;
        QString kindName, determinationName, numberLabel;
    };
    const std::vector<Case> cases = {
        {QStringLiteral("6"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Pregão Eletrônico"), QStringLiteral("Por Item"), QStringLiteral("Nº Licitação")},
        {QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("Pregão Presencial"), QStringLiteral("Por Lote com Maior Desconto"), QStringLiteral("Nº Licitação")},
        {QStringLiteral("6"), QStringLiteral("3"), QStringLiteral(" 1"), QStringLiteral("Pregão"), QString(), QStringLiteral("Nº Licitação")},
        {QStringLiteral("99"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("Compra direta"), QStringLiteral("Por Lote"), QStringLiteral("Número")},
        {QStringLiteral("11"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("<<Tipo inválido>>"), QStringLiteral("Por Lote"), QStringLiteral("Nº Licitação")},
        {QStringLiteral("9"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("RDC-Regime Diferenciado Contratações"), QStringLiteral("Por Lote"), QStringLiteral("Nº Licitação")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kindName.toStdString());
        // Every case loads into the fixture's single document; each load replaces the header.
        Load({QStringLiteral("#HEADER"),
              QStringLiteral("000001|E|000001|2019|%1|%2|1|1|0|%3|0|").arg(c.kind, c.nature, c.determination),
              QStringLiteral("#END")});
        EXPECT_EQ(Texto(proposta.mdHeader, "DESCTIPOLICITACAO"), c.kindName);
        EXPECT_EQ(Texto(proposta.mdHeader, "DESCTIPOAPURACAO"), c.determinationName);
        EXPECT_EQ(proposta.RotuloNumeroLicitacao(), c.numberLabel);
    }
}

// Header column 9 chooses between refusing and confirming a price above the item maximum of 10,00.
// Each case gives the dialog, the scripted answer and the price left in the field, which starts at
// 5,00.
TEST_F(TPropostaTest, PriceCheckAgainstTheMaximum)
{
    struct Case {
        const char* exceed;
        QString price;
        MessageKind kind;
        QString message;
        int answer;
        double stored;
    };
    const QString ask = QStringLiteral("Confirma o Preço Unitário maior que o Preço Un.Máx. ?");
    const QString refuse = QStringLiteral("O Preço Unitário não pode ser maior que o Preço Un.Máx.");
    const std::vector<Case> cases = {
        {"0", QStringLiteral("10,00"), MessageKind::Informacao, QString(), 0, 10.0},
        {"0", QStringLiteral("10,01"), MessageKind::Aviso, refuse, mrOk, 5.0},
        {"1", QStringLiteral("10,01"), MessageKind::Confirmacao, ask, mrYes, 10.01},
        {"1", QStringLiteral("10,01"), MessageKind::Confirmacao, ask, mrNo, 5.0},
        {"0", QStringLiteral("0"), MessageKind::Informacao, QString(), 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price.toStdString() + " exceed=" + c.exceed);
        Load({QStringLiteral("#HEADER"), QStringLiteral("000001|E|000001|2019|6|2|1|1|%1|0|0|").arg(QString::fromLatin1(c.exceed)),
              QStringLiteral("#END"), QStringLiteral("#BODY"), QStringLiteral("001|L|1|1.1.1|X|1,00|UN||5,00|10,00|"),
              QStringLiteral("#END")});
        proposta.mdProdutos.First();
        proposta.mdProdutos.Edit();
        ScriptedInteraction script;
        if (!c.message.isEmpty())
            script.Expect(c.kind, c.message, c.answer);
        // A refusal may abort the assignment; catching EAbort lets the stored value be checked
        // either way.
        try {
            Produto("PRECOUNITARIO").SetAsString(c.price);
        } catch (const EAbort&) {
        }
        EXPECT_EQ(Produto("PRECOUNITARIO").AsFloat(), c.stored);
    }
}

TEST_F(TPropostaTest, PriceThatIsNotANumberIsRefusedWithTheConversionError)
{
    Load(LinhasExemplo());
    proposta.mdProdutos.First();
    proposta.mdProdutos.Edit();
    try {
        // Text that does not convert raises EConvertError with its message, and the field keeps
        // its loaded 0,85.
        Produto("PRECOUNITARIO").SetText(QStringLiteral("dez"));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'dez' is not a valid floating point value"));
    }
    EXPECT_EQ(Produto("PRECOUNITARIO").AsFloat(), 0.85);
}

TEST_F(TPropostaTest, LotTotalFollowsEachPostedPrice)
{
    QStringList lines = LinhasExemplo();
    // Setting the second item's maximum to 0,00 lets a price be entered there without a maximum
    // dialog.
    QString& second = lines[IndexOf(lines, "#BODY") + 2];
    second = WithColumn(second, 10, QStringLiteral("0,00"));
    Load(lines);
    QStringList shown;
    proposta.OnTotalLote = [&](const QString& total) { shown << total; };
    // 425 is lot 1's total while the second item still has price 0. The call also reports "425,00"
    // to OnTotalLote.
    EXPECT_EQ(proposta.AtualizarTotalLote(), 425.0);
    GoToItem(1, 2);
    proposta.mdProdutos.Edit();
    Produto("PRECOUNITARIO").SetAsString(QStringLiteral("0,45"));
    proposta.mdProdutos.Post();
    proposta.mdProdutos.Edit();
    Produto("PRECOUNITARIO").SetAsString(QStringLiteral("0,50"));
    proposta.mdProdutos.Post();
    // One report per posted price and none for Edit: 425 + 0,45 × 1000 = 875, then 425 + 0,50 ×
    // 1000 = 925.
    EXPECT_EQ(shown, QStringList({QStringLiteral("425,00"), QStringLiteral("875,00"), QStringLiteral("925,00")}));
    // 0,50 × quantity 1000 gives the item total of 500.
    EXPECT_EQ(Produto("TOTAL").AsFloat(), 500.0);
}

// Totals are summed in whole cents: ten thousand items of the largest
// amount an item may have still add up without wrapping.
TEST_F(TPropostaTest, LotTotalsOfTheLargestAmountsNeverWrap)
{
    QStringList lines = LinhasExemplo();
    const qsizetype primeiro = IndexOf(lines, "#BODY") + 1;
    QString item = WithColumn(lines[primeiro], 6, QStringLiteral("1,00"));
    // Price and maximum are both 9999999999999,99 for a quantity of 1.
    item = WithColumn(item, 9, QStringLiteral("9999999999999,99"));
    item = WithColumn(item, 10, QStringLiteral("9999999999999,99"));
    // Removes the example's two lot 1 items, then inserts 10000 copies numbered 1 to 10000 at the
    // same index, so they end up in descending order.
    lines.removeAt(primeiro + 1);
    lines.removeAt(primeiro);
    for (int numero = 1; numero <= 10000; ++numero)
        lines.insert(primeiro, WithColumn(item, 3, QString::number(numero)));
    Load(lines);
    const double esperado = 10000 * 9999999999999.99;
    // EXPECT_DOUBLE_EQ allows a few units in the last place, so the sum may differ from the double
    // product only by rounding.
    EXPECT_DOUBLE_EQ(proposta.mdLotes.FieldByName(QStringLiteral("PRECOMAXIMOLOTE")).AsFloat(), esperado);
    EXPECT_DOUBLE_EQ(proposta.AtualizarTotalLote(), esperado);
}

TEST_F(TPropostaTest, AmountsNoTotalCanShowAreRefusedAtLoadAndAtEntry)
{
    // Each case puts one value too large into one column of a lot 2 item; every load must fail.
    const struct {
        const char* name;
        int column;
        const char* value;
    } cases[] = {
        {"quantidade de 20 digitos", 6, "99999999999999999999"},
        {"quantidade 1e308", 6, "1e308"},
        {"preco unitario de 20 digitos", 9, "99999999999999999999"},
        {"preco maximo de 20 digitos", 10, "99999999999999999999"},
        {"total do item de 10^13", 9, "20000000000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList lines = LinhasExemplo();
        QString& item = lines[IndexOf(lines, "#BODY") + 3];
        item = WithColumn(item, c.column, QString::fromLatin1(c.value));
        ScriptedInteraction script;
        script.Expect(MessageKind::Informacao, kFalhaAbertura);
        EXPECT_FALSE(proposta.LerArquivoProposta(files.Write(QStringLiteral("absurdo.ovl"), lines)));
    }

    Load(LinhasExemplo());
    GoToItem(2, 1);
    proposta.mdProdutos.Edit();
    try {
        // The same bound applies when the supplier types a price, with its own message; the price
        // stays 18,9.
        Produto("PRECOUNITARIO").SetAsString(QStringLiteral("99999999999999999999"));
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O Preço Unitário é grande demais: o Preço Total do item não pode "
                                              "chegar a 10.000.000.000.000,00."));
    }
    EXPECT_EQ(Produto("PRECOUNITARIO").AsFloat(), 18.9);
}

TEST_F(TPropostaTest, ItemTotalRoundsEachFactorToFourPlacesFirst)
{
    // Each factor is rounded to four places first: 1.23456 becomes 1.2346, and times 1000 that is
    // 1234.6.
    EXPECT_EQ(TProposta::ValorItem(1000, 1.23456), 1234.6);
    EXPECT_EQ(TProposta::ValorItem(0, 0), 0.0);
}

TEST_F(TPropostaTest, HighlightForEachFlagCombination)
{
    // Columns 15 and 17 of each item carry the two flags. Rows hold (0,1), (1,0), (0,0), both
    // empty and (2,x).
    Load({QStringLiteral("#BODY"),
          QStringLiteral("001|L|1|1.1.1|X|1,00|UN||0,00|0,00|||||0||1|"),
          QStringLiteral("001|L|2|1.1.1|X|1,00|UN||0,00|0,00|||||1||0|"),
          QStringLiteral("001|L|3|1.1.1|X|1,00|UN||0,00|0,00|||||0||0|"),
          QStringLiteral("001|L|4|1.1.1|X|1,00|UN||0,00|0,00|||||||"),
          QStringLiteral("001|L|5|1.1.1|X|1,00|UN||0,00|0,00|||||2||x|"),
          QStringLiteral("#END")});
    // Either flag set highlights the row, and so does the (2,x) pair. Both zero or both empty does
    // not.
    const std::vector<bool> expected = {true, true, false, false, true};
    for (int position = 0; position < 5; ++position)
        EXPECT_EQ(proposta.ProdutoDestacado(position), expected[static_cast<size_t>(position)]) << position;
}

TEST_F(TPropostaTest, ItemsAreNeitherCreatedNorDeletedAfterLoading)
{
    Load(LinhasExemplo());
    // Append is ignored rather than raising: the table stays in browse.
    proposta.mdProdutos.Append();
    EXPECT_EQ(proposta.mdProdutos.State(), TDataSetState::dsBrowse);
    EXPECT_THROW(proposta.mdProdutos.Delete(), EAbort);
    EXPECT_THROW(proposta.mdLotes.Delete(), EAbort);
    // Counts items across all lots, so no item was added or removed.
    EXPECT_EQ(ItensDeTodosOsLotes(proposta), 3);
    EXPECT_FALSE(proposta.Alterada());
}

// Text that would break the file's line or column layout is refused on entry with a field-specific
// message, and the field keeps its value. A "|" is refused in "Registro Anvisa" but accepted in
// "Marca", and "€" is accepted.
TEST_F(TPropostaTest, ItemEntryRefusesWhatTheFileCannotCarry)
{
    Load(LinhasExemplo());
    proposta.mdProdutos.First();
    proposta.mdProdutos.Edit();
    struct Case {
        const char* field;
        QString value;
        QString message;
    };
    const std::vector<Case> cases = {
        {"MARCA", QStringLiteral("A\nB"), QStringLiteral("\"Marca\" não pode conter quebras de linha.")},
        {"MODELO", QStringLiteral("A\r"), QStringLiteral("\"Modelo\" não pode conter quebras de linha.")},
        {"REGISTROANVISA", QStringLiteral("12|3"), QStringLiteral("O caractere \"|\" não pode ser usado em \"Registro Anvisa\".")},
        {"CNPJFABRICANTE", QStringLiteral("1\n"), QStringLiteral("\"CNPJ Fabricante\" não pode conter quebras de linha.")},
        {"MARCA", QStringLiteral("Marca €✓"), QStringLiteral("O caractere \"✓\" não pode ser usado em \"Marca\".")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        const QString before = Produto(c.field).AsString();
        try {
            Produto(c.field).SetAsString(c.value);
            FAIL();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // The refused assignment must leave the value read before it unchanged.
        EXPECT_EQ(Produto(c.field).AsString(), before);
    }
    // Accepted without exception; the writer escapes the "|" when saving.
    Produto("MARCA").SetAsString(QStringLiteral("Marca | €"));
    EXPECT_EQ(Produto("MARCA").AsString(), QStringLiteral("Marca | €"));
}

TEST_F(TPropostaTest, WriterValueFormsAndEscapes)
{
    // Lot "7" is written back as "007".
    Load({QStringLiteral("#BODY"), QStringLiteral("7|L|1|1.1.1|X|1,00|UN||0,00|0,00|"), QStringLiteral("#END")});
    TDataSet& produtos = proposta.mdProdutos;
    produtos.First();
    // Loading is the only way items get values other than the supplier's.
    proposta.carregando = true;
    produtos.Edit();
    Produto("QTDE").SetAsFloat(1500);
    Produto("PRECOUNITARIO").SetAsFloat(1.23456);
    Produto("PRECOMAXIMO").SetAsFloat(2.5);
    Produto("DESCRICAO").SetAsString(QStringLiteral("linha 1\r\nlinha 2 | #10"));
    Produto("NOMEPRODUTO").SetAsString(QStringLiteral("A|B"));
    Produto("MARCA").SetAsString(QStringLiteral("M|N"));
    produtos.Post();
    // The expected line shows the writer's forms: quantity with two decimals, price rounded to
    // four places, "|" as #124 and CR LF as #13#10. A literal "#10" typed in the text is written
    // as it stands, and the unfilled trailing columns are written empty.
    EXPECT_EQ(TEscritorProposta(proposta).LinhaProduto(0).toStdString(),
              QStringLiteral("007|L|1|1.1.1|A#124B|1500,00|UN|M#124N|1,2346|2,50|linha 1#13#10linha 2 #124 #10|||||||").toStdString());

    // A line feed in a value written as it stands is written as CR LF, as
    // the file's other lines end.
    produtos.Edit();
    // The unit is one of the values written without escaping; its bare line feeds must come out as
    // CR LF.
    Produto("UNIDADE").SetAsString(QStringLiteral("U\nN\n"));
    produtos.Post();
    // Writing into an in-memory buffer keeps this check off the disk.
    QBuffer saida;
    saida.open(QIODevice::WriteOnly);
    TvoTextFile arquivo(saida, QStringLiteral("memoria.ovl"));
    TEscritorProposta(proposta).Escrever(arquivo);
    // Closed before the buffer's bytes are read.
    arquivo.Close();
    EXPECT_TRUE(saida.data().contains("|1500,00|U\r\nN\r\n|M#124N|")) << saida.data().toStdString();
}

} // namespace
