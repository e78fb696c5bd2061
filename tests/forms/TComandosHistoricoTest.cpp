/*
 * Tests the price-history commands of the main proposal window against a history file in a
 * temporary folder, named through PROPOSTA_HISTORICO. Licitacao writes bid files from the worked
 * example with items chosen per test, and GravarAnteriores records earlier proposals into the
 * history. Each test then opens a bid and drives "Preencher pelo histórico", F4 on the items grid,
 * or a save. The review, item-history and message windows are answered from inside their own loops
 * through QuandoAbrir and CaixaReal, or through the scripted interaction. Results are read from
 * the items grid of each lot and compared with "brand|model|price" texts.
 */
#include "FormsTestSupport.h"
#include "proposal/PropostaTestSupport.h"
#include "support/ScriptedInteraction.h"

#include "RegistroHistorico.h"
#include "TComandosHistorico.h"
#include "TDataSetModel.h"
#include "THistoricoPrecos.h"
#include "TTravaArquivo.h"
#include "TfrmHistoricoItem.h"
#include "TfrmProposta.h"
#include "TfrmSugestoesHistorico.h"
#include "ValoresRecebidos.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <QDir>
#include <QMessageBox>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <functional>
#include <optional>
#include <vector>

namespace {

// One item line of a bid file.
struct Item {
    int lote;
    int item;
    const char* codigo;
    const char* nome;
    const char* unidade;
    const char* maximo;
    // Empty brand and model and a price of 0,00 describe an item nobody has priced yet.
    const char* marca = "";
    const char* modelo = "";
    const char* preco = "0,00";
};

// The worked example's procurement (its entity and supplier) numbered
// `licitacao`, with these items; `ultrapassar` lets a price pass the maximum
// when the user confirms it.
QStringList Licitacao(int licitacao, const std::vector<Item>& itens, bool ultrapassar = false)
{
    QStringList linhas = LinhasCompletas();
    QString& cabecalho = linhas[1];
    // The number is padded to six digits, so 46 becomes "000046" in header column 3.
    cabecalho = WithColumn(cabecalho, 3, QStringLiteral("%1").arg(licitacao, 6, 10, QLatin1Char('0')));
    // Header column 9 is "1" only when the price may pass the maximum after the user confirms.
    cabecalho = WithColumn(cabecalho, 9, ultrapassar ? QStringLiteral("1") : QStringLiteral("0"));
    // corpo stays fixed while lines are removed, because each removal moves the next line into
    // that position, until #END arrives there.
    const qsizetype corpo = linhas.indexOf(QStringLiteral("#BODY")) + 1;
    while (linhas[corpo] != QStringLiteral("#END"))
        linhas.removeAt(corpo);
    QStringList novas;
    for (const Item& i : itens) {
        // QString::arg puts the first argument in both %1 places, so lot 2 gives "002|LOTE
        // 002|...". Every item gets the quantity 100,00.
        novas << QStringLiteral("%1|LOTE %1|%2|%3|%4|100,00|%5|%6|%7|%8|||%9||0||0|")
                     .arg(QString::number(i.lote).rightJustified(3, u'0'), QString::number(i.item),
                          QString::fromLatin1(i.codigo), QString::fromUtf8(i.nome), QString::fromLatin1(i.unidade),
                          QString::fromUtf8(i.marca), QString::fromLatin1(i.preco), QString::fromLatin1(i.maximo),
                          QString::fromUtf8(i.modelo));
    }
    // The lines are inserted backwards at the same position, so they end up in the order given.
    for (qsizetype i = novas.size() - 1; i >= 0; --i)
        linhas.insert(corpo, novas[i]);
    return linhas;
}

// What the supplier offered in three earlier proposals of the same entity:
// the latest (45) last. The pencil's price went up each time.
const std::vector<std::vector<Item>> kAnteriores = {
    {{1, 1, "10.2.35", "CANETA ESFEROGRÁFICA AZUL", "UN", "1,20", "Bic", "Cristal 1", "0,80"},
     {1, 2, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "0,45", "Faber", "Ecolápis 1", "0,30"}},
    {{1, 1, "10.2.35", "CANETA ESFEROGRÁFICA AZUL", "UN", "1,20", "Bic", "Cristal 2", "0,82"},
     {1, 2, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "0,45", "Faber", "Ecolápis 2", "0,35"}},
    {{1, 1, "10.2.35", "CANETA ESFEROGRÁFICA AZUL", "UN", "1,20", "Bic", "Cristal 3", "0,85"},
     {1, 2, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "0,45", "Faber", "Ecolápis 3", "0,40"},
     {2, 1, "20.1.7", "LUVA DE PROCEDIMENTO", "CX", "22,50", "Supermax", "Látex M", "18,90"}},
};

// The fourth bid: the three products again, nothing priced.
const std::vector<Item> kQuarta = {
    {1, 1, "10.2.35", "CANETA ESFEROGRÁFICA AZUL", "UN", "1,20"},
    {1, 2, "10.2.36", "LÁPIS PRETO Nº 2", "UN", "0,45"},
    {2, 1, "20.1.7", "LUVA DE PROCEDIMENTO", "CX", "22,50"},
};

// Column indexes in the items grid model that Itens reads and the tests edit.
constexpr int kColunaMarca = 5;
constexpr int kColunaModelo = 6;
constexpr int kColunaPreco = 7;

// "brand|model|price" of an item, as the items grid shows it.
constexpr const char* kSemPreco = "||0,00";
struct Preenchido {
    int lote;
    int item;
    // item also gives the row in its lot's grid, item - 1, so items must be numbered from 1 in
    // order.
    const char* texto;
};

// The main window over a price history of the test's own, in a temporary
// folder: never the user's.
class ComandosHistoricoTest : public testing::Test {
protected:
    // The previous value is kept for the destructor, and the variable is set before the window is
    // built, so the window works on the test's own history.
    ComandosHistoricoTest() : historicoAnterior_(qgetenv("PROPOSTA_HISTORICO"))
    {
        qputenv("PROPOSTA_HISTORICO", files.Path(QStringLiteral("historico.sqlite")).toLocal8Bit());
        frm_ = std::make_unique<TfrmProposta>();
        frmProposta = frm_.get();
    }
    ~ComandosHistoricoTest() override
    {
        frm_.reset();
        // The switch lives in the program's settings, which outlive the test.
        LigarRegistroHistorico(true);
        frmProposta = nullptr;
        // A null array means the variable was unset, so it is removed instead of being set to an
        // empty value.
        if (historicoAnterior_.isNull())
            qunsetenv("PROPOSTA_HISTORICO");
        else
            qputenv("PROPOSTA_HISTORICO", historicoAnterior_);
    }

    TfrmProposta& frm() { return *frm_; }

    // The three earlier proposals, saved a day apart.
    void GravarAnteriores(const std::vector<std::vector<Item>>& anteriores = kAnteriores)
    {
        THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
        ASSERT_TRUE(historico.Abrir()) << historico.Erro().toStdString();
        for (size_t i = 0; i < anteriores.size(); ++i) {
            const QString nome = QStringLiteral("anterior%1.ovl").arg(i + 1);
            // Bid numbers 41, 43 and 45 for i = 0, 1 and 2; these are the numbers the review and
            // F4 show with each offer.
            const QString arquivo = files.Write(nome, Licitacao(40 + static_cast<int>(i) * 2 + 1, anteriores[i]));
            TProposta proposta;
            ASSERT_TRUE(proposta.LerArquivoProposta(arquivo));
            // Saved on 10, 11 and 12 March at 09:00 UTC, so the third set is the newest and shows
            // as 12/03/2025.
            const QDateTime quando(QDate(2025, 3, 10 + static_cast<int>(i)), QTime(9, 0), Qt::UTC);
            ASSERT_TRUE(historico.Registrar(proposta, arquivo, quando)) << historico.Erro().toStdString();
        }
    }

    // The bid file, copied, shown in the window as the user opens it.
    QString Abrir(const QStringList& linhas, const QString& nome = QStringLiteral("quarta.ovl"))
    {
        const QString arquivo = files.Write(nome, linhas);
        frm().show();
        QApplication::setActiveWindow(&frm());
        frm().AbrirArquivo(arquivo);
        EXPECT_TRUE(frm().proposta.Carregada());
        return arquivo;
    }

    // "Preencher pelo histórico...", with the review window answered from
    // inside its own loop.
    bool Preencher(std::function<void(TfrmSugestoesHistorico&)> responder)
    {
        // If the responder leaves the review open, it is rejected so that the click below can
        // return.
        QuandoAbrir<TfrmSugestoesHistorico> revisao([responder](TfrmSugestoesHistorico& janela) {
            responder(janela);
            if (janela.isVisible())
                janela.reject();
        });
        frm().comandosHistorico->btnHistorico->click();
        // False when no review window opened within Esperar's 200 waits of 10 ms.
        return revisao.Esperar();
    }

    // "brand|model|price" of every item listed, from the items grid of its lot.
    QStringList Itens(const std::vector<Preenchido>& esperados)
    {
        QStringList textos;
        // Each expected item locates its lot, and tsProdutoShow reloads the grid for that lot
        // before its row is read.
        frm().pgProposta->setCurrentWidget(frm().tsProduto);
        for (const Preenchido& e : esperados) {
            frm().proposta.mdLotes.Locate(QStringLiteral("CODLOTE"), e.lote);
            frm().tsProdutoShow();
            const TDataSetModel& grade = frm().grdProdutoModel();
            const int linha = e.item - 1;
            textos << grade.index(linha, kColunaMarca).data().toString() + u'|'
                          + grade.index(linha, kColunaModelo).data().toString() + u'|'
                          + grade.index(linha, kColunaPreco).data().toString();
        }
        return textos;
    }
    static QStringList Textos(const std::vector<Preenchido>& esperados)
    {
        QStringList textos;
        for (const Preenchido& e : esperados)
            textos << QString::fromUtf8(e.texto);
        return textos;
    }

    ScriptedInteraction script;
    BidFiles files;

private:
    QByteArray historicoAnterior_;
    std::unique_ptr<TfrmProposta> frm_;
};

// "lot item kind brand price" of each row the review lists, with its check.
QStringList Linhas(const TfrmSugestoesHistorico& revisao)
{
    // Skips column 2 and puts a check mark from column 0 in front, giving rows such as "[x] 001
    // 001 mesmo produto Bic Cristal 3 0,85".
    const QAbstractItemModel& modelo = *revisao.grdSugestoes->model();
    QStringList linhas;
    for (int linha = 0; linha < modelo.rowCount(); ++linha) {
        const auto texto = [&](int coluna) { return modelo.index(linha, coluna).data().toString(); };
        const bool marcada = modelo.index(linha, 0).data(Qt::CheckStateRole).value<Qt::CheckState>() == Qt::Checked;
        linhas << QStringList{marcada ? QStringLiteral("[x]") : QStringLiteral("[ ]"), texto(0), texto(1), texto(3),
                              texto(4), texto(5), texto(6)}
                      .join(u' ');
    }
    return linhas;
}

TEST_F(ComandosHistoricoTest, FillingFromTheHistoryPutsTheLatestOfferInEveryMatchedItemAndSavesNothing)
{
    GravarAnteriores();
    const QString arquivo = Abrir(Licitacao(46, kQuarta));
    // The bytes before filling, so the last check can prove that filling wrote nothing to disk.
    const QByteArray antes = BidFiles::Read(arquivo);
    EXPECT_FALSE(frm().btnGravar->isEnabled());
    frm().pgProposta->setCurrentWidget(frm().tsProduto);
    // The count covers only the lot on show, and lot 1 has two items.
    EXPECT_EQ(frm().lblItensCotados->text(), QStringLiteral("0 de 2 itens cotados"));

    ASSERT_TRUE(Preencher([](TfrmSugestoesHistorico& revisao) {
        // Each item matches the same product and is offered the newest price, the one from bid 45.
        EXPECT_EQ(Linhas(revisao), (QStringList{
                                       "[x] 001 001 mesmo produto Bic Cristal 3 0,85",
                                       "[x] 001 002 mesmo produto Faber Ecolápis 3 0,40",
                                       "[x] 002 001 mesmo produto Supermax Látex M 18,90",
                                   }));
        EXPECT_EQ(revisao.grdSugestoes->model()->index(1, 7).data().toString(),
                  QStringLiteral("PREFEITURA MUNICIPAL DE EXEMPLO, 45/2019"));
        EXPECT_EQ(revisao.grdSugestoes->model()->index(1, 8).data().toString(), QStringLiteral("12/03/2025"));
        // The price tooltip sums up the pencil's three earlier offers: 0,30, 0,35 and 0,40.
        EXPECT_EQ(revisao.grdSugestoes->model()->index(1, 6).data(Qt::ToolTipRole).toString(),
                  QStringLiteral("3 ofertas anteriores, de 0,30 a 0,40"));
        revisao.btnAplicar->click();
    }));

    // The lot on show, as it is now: 100 pens and 100 pencils.
    EXPECT_EQ(frm().grdProdutoModel().index(0, kColunaMarca).data().toString(), QStringLiteral("Bic"));
    // Lot 1 total: 100 × 0,85 + 100 × 0,40 = 85,00 + 40,00 = 125,00.
    EXPECT_EQ(frm().sbTotalizadorPanels[2]->text(), QStringLiteral("125,00"));
    EXPECT_EQ(frm().lblItensCotados->text(), QStringLiteral("2 de 2 itens cotados"));
    const std::vector<Preenchido> esperados = {
        {1, 1, "Bic|Cristal 3|0,85"}, {1, 2, "Faber|Ecolápis 3|0,40"}, {2, 1, "Supermax|Látex M|18,90"}};
    EXPECT_EQ(Itens(esperados), Textos(esperados));
    EXPECT_TRUE(frm().proposta.Alterada());
    EXPECT_TRUE(frm().btnGravar->isEnabled());
    EXPECT_EQ(BidFiles::Read(arquivo), antes) << "nothing saved";
}

struct MarcacaoCase {
    const char* name;
    // What the user does in the review before "Aplicar".
    std::function<void(TfrmSugestoesHistorico&)> marcar;
    std::vector<Preenchido> itens;
};

// The fourth bid adds a pen of another code with the same name, and one
// whose name has the same words in another order: only similar.
TEST_F(ComandosHistoricoTest, SimilarItemsComeUncheckedAndOnlyCheckedSuggestionsAreApplied)
{
    std::vector<Item> quarta = kQuarta;
    // Same words as the pen, with different case and spacing, so the review calls it "mesmo nome",
    // checked.
    quarta.push_back({1, 3, "10.9.1", "Caneta esferográfica  azul", "UN", "1,20"});
    // The pen's words in another order are only "semelhante" and come unchecked.
    quarta.push_back({1, 4, "10.9.2", "AZUL CANETA ESFEROGRÁFICA", "UN", "1,20"});
    // linha(n) makes row n current in column 2, and Space toggles that row's check.
    const auto linha = [](int numero) {
        return [numero](TfrmSugestoesHistorico& revisao) {
            revisao.grdSugestoes->setCurrentIndex(revisao.grdSugestoes->model()->index(numero, 2));
            QTest::keyClick(revisao.grdSugestoes, Qt::Key_Space);
        };
    };
    // Review rows come as 1/1, 1/2, 1/3, 1/4 and 2/1, so row 3 is item 1/4 and row 1 is the
    // pencil.
    const MarcacaoCase cases[] = {
        {"as they come", [](TfrmSugestoesHistorico&) {},
         {{1, 3, "Bic|Cristal 3|0,85"}, {1, 4, kSemPreco}, {1, 1, "Bic|Cristal 3|0,85"}}},
        {"the similar one checked", linha(3),
         {{1, 3, "Bic|Cristal 3|0,85"}, {1, 4, "Bic|Cristal 3|0,85"}}},
        {"the first one unchecked", linha(0), {{1, 1, kSemPreco}, {1, 2, "Faber|Ecolápis 3|0,40"}}},
        {"all checked", [](TfrmSugestoesHistorico& r) { r.btnMarcarTodos->click(); }, {{1, 4, "Bic|Cristal 3|0,85"}}},
        {"all unchecked, then one", [linha](TfrmSugestoesHistorico& r) {
             r.btnDesmarcarTodos->click();
             // With nothing checked there is nothing to apply, so the button is disabled.
             EXPECT_FALSE(r.btnAplicar->isEnabled());
             linha(1)(r);
         },
         {{1, 1, kSemPreco}, {1, 2, "Faber|Ecolápis 3|0,40"}, {1, 3, kSemPreco}, {2, 1, kSemPreco}}},
    };
    GravarAnteriores();
    for (const MarcacaoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy of the bid under a name made from the case, such as "as-they-come.ovl", so
        // one case's fills never reach the next.
        Abrir(Licitacao(46, quarta), QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".ovl"));
        ASSERT_TRUE(Preencher([&c](TfrmSugestoesHistorico& revisao) {
            const QStringList linhas = Linhas(revisao);
            ASSERT_EQ(linhas.size(), 5);
            EXPECT_TRUE(linhas[2].startsWith(QStringLiteral("[x] 001 003 mesmo nome Bic"))) << linhas[2].toStdString();
            EXPECT_TRUE(linhas[3].startsWith(QStringLiteral("[ ] 001 004 semelhante ("))) << linhas[3].toStdString();
            c.marcar(revisao);
            revisao.btnAplicar->click();
        }));
        EXPECT_EQ(Itens(c.itens), Textos(c.itens));
    }
}

struct AcimaDoMaximoCase {
    const char* name;
    bool ultrapassar;
    // The question's answer; none when nothing is asked.
    std::optional<int> resposta;
    const char* luva;
    bool resumo;
};

// The glove's maximum fell below the price the supplier offered before.
TEST_F(ComandosHistoricoTest, APriceAboveTheMaximumIsRefusedOrAskedAsWhenTypedAndTheSummaryTellsWhy)
{
    std::vector<Item> quarta = kQuarta;
    // The glove's new maximum of 15,00 is below the 18,90 offered in bid 45.
    quarta[2].maximo = "15,00";
    // The summary after Aplicar, with %1 filled by the reason the glove was refused.
    const QString recusado = QStringLiteral("Itens preenchidos: 2\nItens não preenchidos: 1\n  Lote 002, item 001: %1\n");
    // When exceeding is not allowed, nothing is asked and the glove is refused. When it is
    // allowed, the user's Sim fills it, and Não refuses it with its own reason.
    const AcimaDoMaximoCase cases[] = {
        {"exceeding not allowed", false, std::nullopt, kSemPreco, true},
        {"allowed and confirmed", true, mrYes, "Supermax|Látex M|18,90", false},
        {"allowed, not confirmed", true, mrNo, kSemPreco, true},
    };
    GravarAnteriores();
    for (const AcimaDoMaximoCase& c : cases) {
        SCOPED_TRACE(c.name);
        Abrir(Licitacao(46, quarta, c.ultrapassar), QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".ovl"));
        if (c.resposta)
            script.Expect(MessageKind::Confirmacao, TProposta::kConfirmaPrecoAcimaDoMaximo, *c.resposta);
        if (c.resumo)
            script.Expect(MessageKind::Informacao,
                          recusado.arg(c.ultrapassar ? kPrecoAcimaDoMaximoNaoConfirmado : TProposta::kPrecoAcimaDoMaximo));
        ASSERT_TRUE(Preencher([](TfrmSugestoesHistorico& revisao) { revisao.btnAplicar->click(); }));
        const std::vector<Preenchido> itens = {{1, 2, "Faber|Ecolápis 3|0,40"}, {2, 1, c.luva}};
        EXPECT_EQ(Itens(itens), Textos(itens));
    }
}

// With an empty history no review opens: one box says so, and the proposal stays unchanged.
TEST_F(ComandosHistoricoTest, AnEmptyHistorySaysThereIsNothingToSuggest)
{
    Abrir(Licitacao(46, kQuarta));
    script.Expect(MessageKind::Informacao,
                  QStringLiteral("O histórico de preços não tem sugestões para os itens sem preço desta proposta."));
    frm().comandosHistorico->btnHistorico->click();
    EXPECT_FALSE(frm().proposta.Alterada());
}

// The history the user points at is some other file: one box, and the bid
// as it was.
TEST_F(ComandosHistoricoTest, AHistoryThatCannotBeOpenedIsToldOnceAndChangesNothing)
{
    // Bytes that are not an SQLite database, at the path the fixture set as the history.
    const QString estranho = files.WriteBytes(QStringLiteral("historico.sqlite"), "isto não é um banco de dados");
    const QString aviso = QStringLiteral("O histórico de preços não pôde ser aberto: %1 não é um histórico de preços "
                                         "deste programa.")
                              .arg(QDir::toNativeSeparators(estranho));
    // The button and F4 reach the same failure, and each must show the box once.
    const std::pair<const char*, std::function<void(TfrmProposta&)>> comandos[] = {
        {"button", [](TfrmProposta& janela) { janela.comandosHistorico->btnHistorico->click(); }},
        {"F4", [](TfrmProposta& janela) {
             janela.pgProposta->setCurrentWidget(janela.tsProduto);
             janela.grdProduto->setFocus();
             QTest::keyClick(janela.grdProduto, Qt::Key_F4);
         }},
    };
    Abrir(Licitacao(46, kQuarta));
    for (const auto& [nome, comando] : comandos) {
        SCOPED_TRACE(nome);
        // Counting the boxes shown so far lets the check require exactly one more per command.
        const qsizetype vistas = script.Shown().size();
        script.Expect(MessageKind::Informacao, aviso);
        comando(frm());
        EXPECT_EQ(script.Shown().size(), vistas + 1);
        EXPECT_FALSE(frm().proposta.Alterada());
        const std::vector<Preenchido> itens = {{1, 1, kSemPreco}, {1, 2, kSemPreco}, {2, 1, kSemPreco}};
        EXPECT_EQ(Itens(itens), Textos(itens));
    }
}

// A proposal with every item priced, which saves without a question.
QStringList Precificada()
{
    // The third earlier set, with every item priced, so saving asks no question.
    std::vector<Item> itens = kAnteriores[2];
    return Licitacao(47, itens);
}

TEST_F(ComandosHistoricoTest, ASaveIsRecordedUnlessTheSwitchIsOffAndTheSwitchIsKept)
{
    for (const bool ligado : {true, false}) {
        SCOPED_TRACE(ligado);
        // The action mirrors the stored switch and is triggered only when it differs from the
        // state wanted.
        EXPECT_EQ(frm().comandosHistorico->actRegistrarHistorico->isChecked(), RegistroHistoricoLigado());
        if (frm().comandosHistorico->actRegistrarHistorico->isChecked() != ligado)
            frm().comandosHistorico->actRegistrarHistorico->trigger();
        EXPECT_EQ(RegistroHistoricoLigado(), ligado);
        // A newly built window reads the same switch, which shows that the switch is kept in the
        // settings.
        EXPECT_EQ(TfrmProposta().comandosHistorico->actRegistrarHistorico->isChecked(), ligado) << "kept";

        const QString arquivo = Abrir(Precificada(), ligado ? QStringLiteral("ligado.ovl") : QStringLiteral("desligado.ovl"));
        // The brand is changed to Pilot so the proposal has a change to save and the recorded
        // offer can be told apart.
        ASSERT_TRUE(frm().grdProdutoModel().setData(frm().grdProdutoModel().index(0, kColunaMarca), QStringLiteral("Pilot")));
        ASSERT_TRUE(frm().grdProdutoModel().PostPending());
        script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + arquivo + QStringLiteral(" !!!"));
        frm().btnGravarClick();
        EXPECT_FALSE(frm().proposta.Alterada());
        // Waits for the recording, which runs off the interface thread, before the history is
        // read.
        frm().comandosHistorico->EsperarRegistros();

        THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
        ASSERT_TRUE(historico.Abrir());
        const std::vector<TOfertaHistorico> ofertas = historico.Listar(QStringLiteral("caneta"), 10);
        // One save of the three items holds one pen, so "caneta" finds one offer with the switch
        // on and none with it off.
        ASSERT_EQ(ofertas.size(), ligado ? 1u : 0u);
        if (ligado) {
            EXPECT_EQ(ofertas[0].marca, QStringLiteral("Pilot"));
        }
        // The next pass points at another file, so its history starts without this pass's offers.
        qputenv("PROPOSTA_HISTORICO", files.Path(QStringLiteral("outro.sqlite")).toLocal8Bit());
    }
}

TEST_F(ComandosHistoricoTest, ASaveWithABrokenHistorySucceedsAndNotesItInTheStatusBar)
{
    const QString estranho = files.WriteBytes(QStringLiteral("historico.sqlite"), "isto não é um banco de dados");
    const QString arquivo = Abrir(Precificada());
    ASSERT_TRUE(frm().grdProdutoModel().setData(frm().grdProdutoModel().index(0, kColunaMarca), QStringLiteral("Pilot")));
    ASSERT_TRUE(frm().grdProdutoModel().PostPending());
    script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + arquivo + QStringLiteral(" !!!"));
    frm().btnGravarClick();
    frm().comandosHistorico->EsperarRegistros();

    EXPECT_FALSE(frm().proposta.Alterada());
    // The bid file is still written with Pilot when the history fails; only the status bar reports
    // it.
    EXPECT_TRUE(BidFiles::Read(arquivo).contains("|Pilot|"));
    EXPECT_EQ(frm().StatusBarPanels[0]->text(),
              QStringLiteral("O histórico de preços não pôde ser atualizado: %1 não é um histórico de preços deste "
                             "programa.")
                  .arg(QDir::toNativeSeparators(estranho)));
}

// The save button returns while the history is still busy (here, held by
// another writer): the recording goes on off the interface thread and gets
// in once the history is free, with no note.
TEST_F(ComandosHistoricoTest, TheSaveRecordsOffTheInterfaceThread)
{
    {
        // Opened and closed once first, so the file already has the offers table when the second
        // connection queries it.
        THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
        ASSERT_TRUE(historico.Abrir()) << historico.Erro().toStdString();
    }
    const QString arquivo = Abrir(Precificada());
    // The status text before saving; it must be the same once the recording ends, which means no
    // note was shown.
    const QString data = frm().StatusBarPanels[0]->text();
    {
        QSqlDatabase outro = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("outro"));
        outro.setDatabaseName(TEnderecoHistorico::Escolhido().endereco);
        ASSERT_TRUE(outro.open());
        QSqlQuery trava(outro);
        // BEGIN IMMEDIATE takes SQLite's write lock and holds it until ROLLBACK, so the history
        // cannot record meanwhile.
        ASSERT_TRUE(trava.exec(QStringLiteral("BEGIN IMMEDIATE")));
        script.Expect(MessageKind::Informacao, QStringLiteral("Proposta gravada em ") + arquivo + QStringLiteral(" !!!"));
        // The click returns while the lock is held; a count of 0 shows the recording is still
        // waiting and did not block the save.
        frm().btnGravarClick();
        QSqlQuery ofertas(outro);
        ASSERT_TRUE(ofertas.exec(QStringLiteral("SELECT count(*) FROM historico_ofertas")) && ofertas.next());
        EXPECT_EQ(ofertas.value(0).toInt(), 0) << "recorded while the history was held";
        // The query is finished before ROLLBACK, so the connection holds no open statement.
        ofertas.finish();
        ASSERT_TRUE(trava.exec(QStringLiteral("ROLLBACK")));
    }
    // Called after the block ends, so that no QSqlDatabase or QSqlQuery still uses the connection.
    QSqlDatabase::removeDatabase(QStringLiteral("outro"));
    frm().comandosHistorico->EsperarRegistros();
    EXPECT_EQ(frm().StatusBarPanels[0]->text(), data);
    THistoricoPrecos historico(TEnderecoHistorico::Escolhido());
    ASSERT_TRUE(historico.Abrir());
    // The single save recorded three offers: the pen, the pencil and the glove.
    EXPECT_EQ(historico.Listar({}, 10).size(), 3u);
}

TEST_F(ComandosHistoricoTest, F4ListsTheItemsEarlierOffersNewestFirstAndTheOneChosenFillsIt)
{
    GravarAnteriores();
    Abrir(Licitacao(46, kQuarta));
    frm().pgProposta->setCurrentWidget(frm().tsProduto);
    frm().grdProduto->setFocus();
    // Row 1 of lot 1 is the pencil; F4 works on the current item.
    frm().grdProduto->setCurrentIndex(frm().grdProdutoModel().index(1, kColunaPreco));
    QuandoAbrir<TfrmHistoricoItem> historico([](TfrmHistoricoItem& janela) {
        EXPECT_EQ(janela.windowTitle(), QStringLiteral("Histórico de preços do item 001/002 - LÁPIS PRETO Nº 2"));
        const QAbstractItemModel& modelo = *janela.grdOfertas->model();
        QStringList linhas;
        for (int linha = 0; linha < modelo.rowCount(); ++linha) {
            QStringList colunas;
            for (int coluna = 0; coluna < modelo.columnCount(); ++coluna)
                colunas << modelo.index(linha, coluna).data().toString();
            linhas << colunas.join(u'|');
        }
        // Newest first, by the save dates 12, 11 and 10 March.
        EXPECT_EQ(linhas, (QStringList{
                              "12/03/2025|PREFEITURA MUNICIPAL DE EXEMPLO|45/2019|Faber|Ecolápis 3|0,40||",
                              "11/03/2025|PREFEITURA MUNICIPAL DE EXEMPLO|43/2019|Faber|Ecolápis 2|0,35||",
                              "10/03/2025|PREFEITURA MUNICIPAL DE EXEMPLO|41/2019|Faber|Ecolápis 1|0,30||",
                          }));
        // Row 1 is the second newest offer, so Usar fills the pencil with Ecolápis 2 at 0,35.
        janela.grdOfertas->setCurrentIndex(modelo.index(1, 0));
        janela.btnUsar->click();
    });
    QTest::keyClick(frm().grdProduto, Qt::Key_F4);
    ASSERT_TRUE(historico.Esperar());
    const std::vector<Preenchido> itens = {{1, 1, kSemPreco}, {1, 2, "Faber|Ecolápis 2|0,35"}};
    EXPECT_EQ(Itens(itens), Textos(itens));
    EXPECT_TRUE(frm().proposta.Alterada());
}

struct EstadoCase {
    const char* name;
    bool abrir;
    bool somenteLeitura;
    bool habilitado;
};

// Filling a proposal that cannot be saved would only lose the work.
TEST_F(ComandosHistoricoTest, TheCommandsWorkWhileAProposalThatMayBeSavedIsLoaded)
{
    GravarAnteriores();
    const QString arquivo = files.Write(QStringLiteral("quarta.ovl"), Licitacao(46, kQuarta));
    // This lock stays held for the whole test, so opening the same file from the window asks about
    // read-only.
    const TTravaArquivo outraJanela(arquivo);
    // A second lock object on the same file gives the exact text the question starts with.
    const QString emUso = TTravaArquivo(arquivo).MensagemEmUso();
    const EstadoCase cases[] = {
        {"no file", false, false, false},
        {"read-only", true, true, false},
        {"loaded", true, false, true},
    };
    frm().show();
    // The cases run in order on one window: no file, then the locked file opened read-only, then a
    // free copy.
    for (const EstadoCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.abrir) {
            const QString alvo = c.somenteLeitura ? arquivo : files.Write(QStringLiteral("livre.ovl"), Licitacao(46, kQuarta));
            if (c.somenteLeitura)
                script.Expect(MessageKind::Confirmacao,
                              emUso + QStringLiteral("\nDeseja abri-lo somente para leitura?"), mrYes);
            frm().AbrirArquivo(alvo);
        }
        EXPECT_EQ(frm().comandosHistorico->btnHistorico->isEnabled(), c.habilitado);
        if (c.habilitado)
            continue;
        // Neither the button's shortcut nor F4 opens anything.
        QuandoAbrir<QDialog> nenhuma([](QDialog& janela) {
            ADD_FAILURE() << janela.objectName().toStdString() << " opened";
            janela.reject();
        });
        // The method that the button's shortcut reaches also opens nothing while the command is
        // disabled.
        frm().comandosHistorico->Preencher();
        if (frm().proposta.Carregada())
            frm().pgProposta->setCurrentWidget(frm().tsProduto);
        QTest::keyClick(frm().grdProduto, Qt::Key_F4);
        EXPECT_FALSE(frm().proposta.Alterada());
    }
}

// As the user does it: Alt+H, the arrows and Space in the review, Enter;
// the question about the glove's price in a real box, answered Sim with
// Alt+S; then F4 on the pencil, Down and Enter.
TEST_F(ComandosHistoricoTest, TheKeyboardDrivesTheReviewTheRealQuestionAndF4)
{
    std::vector<Item> quarta = kQuarta;
    quarta[2].maximo = "15,00";
    GravarAnteriores();
    Abrir(Licitacao(46, quarta, true));
    // Focus is kept off the grid, so Alt+H must reach the command through the window.
    frm().edtArquivo->setFocus();

    // Real message boxes replace the scripted ones for this object's lifetime, so the glove
    // question must be answered by a key.
    CaixaReal pergunta([](QMessageBox& box) {
        EXPECT_EQ(box.text(), TProposta::kConfirmaPrecoAcimaDoMaximo);
        ResponderPeloTeclado(box, Qt::Key_S);
    });
    QuandoAbrir<TfrmSugestoesHistorico> revisao([](TfrmSugestoesHistorico& janela) {
        QApplication::setActiveWindow(&janela);
        EXPECT_EQ(QApplication::focusWidget(), janela.grdSugestoes);
        // The pencil, unchecked: the supplier will price it by hand.
        QTest::keyClick(janela.grdSugestoes, Qt::Key_Down);
        QTest::keyClick(janela.grdSugestoes, Qt::Key_Space);
        EXPECT_EQ(Linhas(janela).join(u'\n').count(QStringLiteral("[x]")), 2);
        QTest::keyClick(janela.grdSugestoes, Qt::Key_Return);
    });
    QTest::keyClick(&frm(), Qt::Key_H, Qt::AltModifier);
    ASSERT_TRUE(revisao.Esperar());
    // The glove question opens while Aplicar runs, after the review has been answered.
    ASSERT_TRUE(pergunta.Esperar());
    QApplication::setActiveWindow(&frm());
    const std::vector<Preenchido> preenchidos = {
        {1, 1, "Bic|Cristal 3|0,85"}, {1, 2, kSemPreco}, {2, 1, "Supermax|Látex M|18,90"}};
    EXPECT_EQ(Itens(preenchidos), Textos(preenchidos));

    frm().proposta.mdLotes.Locate(QStringLiteral("CODLOTE"), 1);
    frm().tsProdutoShow();
    frm().grdProduto->setFocus();
    frm().grdProduto->setCurrentIndex(frm().grdProdutoModel().index(1, kColunaPreco));
    QuandoAbrir<TfrmHistoricoItem> historico([](TfrmHistoricoItem& janela) {
        QApplication::setActiveWindow(&janela);
        QTest::keyClick(janela.grdOfertas, Qt::Key_Down);
        QTest::keyClick(janela.grdOfertas, Qt::Key_Return);
    });
    // Sent to whatever has the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    ASSERT_TRUE(historico.Esperar());
    const std::vector<Preenchido> lapis = {{1, 2, "Faber|Ecolápis 2|0,35"}};
    EXPECT_EQ(Itens(lapis), Textos(lapis));
}

// The box that says the history could not be opened is a real one, and
// Enter closes it.
TEST_F(ComandosHistoricoTest, TheHistorysFailureIsShownInARealBox)
{
    files.WriteBytes(QStringLiteral("historico.sqlite"), "isto não é um banco de dados");
    Abrir(Licitacao(46, kQuarta));
    CaixaReal caixa([](QMessageBox& box) {
        EXPECT_TRUE(box.text().startsWith(QStringLiteral("O histórico de preços não pôde ser aberto: ")));
        // A box without accelerators is closed with plain Return.
        ResponderPeloTeclado(box, Qt::Key_Return, Qt::NoModifier);
    });
    QTest::keyClick(&frm(), Qt::Key_H, Qt::AltModifier);
    EXPECT_TRUE(caixa.Esperar());
    EXPECT_FALSE(frm().proposta.Alterada());
}

} // namespace
