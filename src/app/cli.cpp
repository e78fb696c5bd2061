// proposta-cli: the proposal document from the command line. Messages go to
// stderr; questions are answered with their default button.

#include "AjudaEVersao.h"
#include "AjudaPropostaCli.h"
#include "AssinaturaCli.h"
#include "Conversions.h"
#include "FormatarCpfCnpj.h"
#include "GravacaoCli.h"
#include "HistoricoCli.h"
#include "Messages.h"
#include "MesmoArquivo.h"
#include "Errors.h"
#include "PropostaJson.h"
#include "TExportacaoPlanilha.h"
#include "TExportacaoProposta.h"
#include "TImportacaoPrecos.h"
#include "TLeitorPlanilha.h"
#include "TLeitorQrp.h"
#include "TImpressao.h"
#include "TCopiaFornecedor.h"
#include "TRegistroExportadores.h"
#include "TTravaArquivo.h"
#include "TrelPropos.h"
#include "TProposta.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

namespace {

// kRecusada covers an action that ran but was refused or failed: a refused save, a failed export
// or print, a refused import row or a failed verification. kErro covers input that could not be
// read, or an output that is the input.
enum ExitCode { kOk = 0, kRecusada = 1, kErro = 2 };

// The help is the manual page's (docs/man/proposta-cli.1.md).
const TAjudaDoPrograma kPrograma{"proposta-cli", "Uso: proposta-cli COMANDO [ARGUMENTO...]\n", kAjudaPropostaCli};

// Writes UTF-8 to stdout and adds no newline, so every caller ends its own text with '\n'.
void Imprimir(const QString& texto)
{
    std::fputs(texto.toUtf8().constData(), stdout);
}

int Uso()
{
    return UsoIncorreto(kPrograma);
}

int Gravar(TProposta& proposta, const QString& arquivo)
{
    return GravarERegistrar(proposta, arquivo) ? kOk : kRecusada;
}

// Reads the dataset's current record, so callers must position the cursor first, as
// MostrarCabecalho does with First().
QString Campo(TDataSet& tabela, const char* nome)
{
    return tabela.FieldByName(QString::fromLatin1(nome)).DisplayText();
}

QString Marcador(bool ligado)
{
    return ligado ? QStringLiteral("sim") : QStringLiteral("não");
}

void MostrarCabecalho(TProposta& proposta)
{
    // The header is read through its first record only, and every field below comes from that
    // record.
    TDataSet& header = proposta.mdHeader;
    header.First();
    // The entity code is padded to six digits by the "000000" mask: 42 prints as 000042.
    Imprimir(QStringLiteral("Entidade: %1 - %2\n")
                 .arg(FormatFloat(QStringLiteral("000000"), header.FieldByName(QStringLiteral("CODENTIDADE")).AsFloat()),
                      Campo(header, "NOMEENTIDADE")));
    Imprimir(QStringLiteral("%1: %2/%3\n")
                 .arg(proposta.RotuloNumeroLicitacao(), Campo(header, "CODLICITACAO"), Campo(header, "EXERCICIO")));
    Imprimir(QStringLiteral("Modalidade: %1\n").arg(Campo(header, "DESCTIPOLICITACAO")));
    Imprimir(QStringLiteral("Tipo da apuração: %1\n").arg(Campo(header, "DESCTIPOAPURACAO")));
    // The flag "2" means obligatory and "1" means optional. Any other value, empty included, falls
    // to the entity's choice.
    const auto informacao = [&](const char* flag) {
        const QString valor = Campo(header, flag);
        return valor == QLatin1String("2") ? QStringLiteral("obrigatório")
               : valor == QLatin1String("1") ? QStringLiteral("opcional")
                                             : QStringLiteral("definido pela entidade");
    };
    // Only "1" counts as yes; "0", "2" or empty print "não".
    const auto sim = [&](const char* flag) { return Marcador(Campo(header, flag) == QLatin1String("1")); };
    Imprimir(QStringLiteral("Validade da proposta: %1; prazo de entrega: %2\n")
                 .arg(informacao("FLAGVALIDADEPROPOSTA"), informacao("FLAGPRAZOENTREGA")));
    Imprimir(QStringLiteral("Permite preço acima do máximo: %1; conta bancária obrigatória: %2\n")
                 .arg(sim("ULTRAPASSARPRECOMAX"), sim("OBRIGATORIOCONTABANCO")));
}

// Sums the products per lot code in one pass, then prints one line per row of mdLotes, in that
// dataset's order.
void MostrarLotes(TProposta& proposta)
{
    struct Resumo {
        // Item values are summed in cents, so many small values add up without floating-point
        // drift.
        TSomaEmCentavos propostos;
        int itens = 0;
        int comPreco = 0;
    };
    std::map<int, Resumo> resumos;
    TDataSet& produtos = proposta.mdProdutos;
    const TField& lote = produtos.FieldByName(QStringLiteral("CODLOTE"));
    const TField& quantidade = produtos.FieldByName(QStringLiteral("QTDE"));
    const TField& preco = produtos.FieldByName(QStringLiteral("PRECOUNITARIO"));
    int totalItens = 0;
    {
        // The loop and the read of totalItens both run while this object is alive, so the item
        // count matches the rows that were summed.
        const TProdutosSemFiltro todos(proposta);
        for (int posicao = 0; posicao < produtos.RecordCount(); ++posicao) {
            // operator[] creates a zeroed Resumo the first time a lot code is seen.
            Resumo& resumo = resumos[produtos.ValueAt(posicao, lote).toInt()];
            const double valorPreco = produtos.ValueAt(posicao, preco).toDouble();
            resumo.itens += 1;
            // A price of zero or less is not counted as priced, but its value is still added to
            // the proposed total.
            resumo.comPreco += valorPreco > 0 ? 1 : 0;
            resumo.propostos.Adicionar(TProposta::ValorItem(produtos.ValueAt(posicao, quantidade).toDouble(), valorPreco));
        }
        totalItens = produtos.RecordCount();
    }

    TDataSet& lotes = proposta.mdLotes;
    Imprimir(QStringLiteral("Lotes: %1; itens: %2\n").arg(lotes.RecordCount()).arg(totalItens));
    for (int posicao = 0; posicao < lotes.RecordCount(); ++posicao) {
        const int codigo = lotes.ValueAt(posicao, lotes.FieldByName(QStringLiteral("CODLOTE"))).toInt();
        // A lot with no products gets a zeroed entry here and prints 0 items and a 0,00 total.
        // Products whose lot code is not in mdLotes are counted in totalItens but appear on no lot
        // line.
        const Resumo& resumo = resumos[codigo];
        Imprimir(QStringLiteral("  %1  %2  máximo %3  proposto %4  itens %5, com preço %6\n")
                     .arg(lotes.DisplayTextAt(posicao, lotes.FieldByName(QStringLiteral("CODLOTE"))),
                          lotes.DisplayTextAt(posicao, lotes.FieldByName(QStringLiteral("NOMELOTE"))),
                          lotes.DisplayTextAt(posicao, lotes.FieldByName(QStringLiteral("PRECOMAXIMOLOTE"))),
                          FormatFloat(QStringLiteral("###,##0.00"), resumo.propostos.Valor()))
                     .arg(resumo.itens)
                     .arg(resumo.comPreco));
    }
}

void MostrarFornecedor(TProposta& proposta)
{
    TDataSet& fornecedor = proposta.fornecedor.mdFornecedor;
    // With no supplier, only the supplier line changes; the partners and both flags are printed
    // regardless.
    if (fornecedor.IsEmpty()) {
        Imprimir(QStringLiteral("Fornecedor: não informado\n"));
    } else {
        fornecedor.First();
        Imprimir(QStringLiteral("Fornecedor: %1 - %2 - %3\n")
                     .arg(Campo(fornecedor, "NOME"),
                          Formatar_CPF_CNPJ(fornecedor.FieldByName(QStringLiteral("CNPJ")).AsString()),
                          Campo(fornecedor, "CIDADEUF")));
    }
    TDataSet& socios = proposta.fornecedor.mdQuadroSocietario;
    Imprimir(QStringLiteral("Sócios: %1\n").arg(socios.RecordCount()));
    // Rows are read by position, so the dataset's cursor is not moved.
    for (int posicao = 0; posicao < socios.RecordCount(); ++posicao)
        Imprimir(QStringLiteral("  %1 - %2\n")
                     .arg(socios.DisplayTextAt(posicao, socios.FieldByName(QStringLiteral("CNPJFORMATADO"))),
                          socios.DisplayTextAt(posicao, socios.FieldByName(QStringLiteral("NOME")))));
    Imprimir(QStringLiteral("Exige quadro societário (<QS>): %1\nPermite salvar a visualização (<PREVIEWSAVEAS>): %2\n")
                 .arg(Marcador(proposta.exigeQuadroSocietario), Marcador(proposta.previewSalvarComo)));
}

// The JSON path writes PropostaEmJson's bytes unchanged and nothing else. Both paths always return
// kOk once the document has been read.
int Info(TProposta& proposta, bool json)
{
    if (json) {
        std::fputs(PropostaEmJson(proposta).constData(), stdout);
        return kOk;
    }
    MostrarCabecalho(proposta);
    MostrarLotes(proposta);
    MostrarFornecedor(proposta);
    return kOk;
}

void ImprimirErro(const Exception& erro)
{
    std::fputs((erro.Message() + u'\n').toUtf8().constData(), stderr);
}

// An output that is the input would be overwritten by what is made of it:
// refused before anything is read or written.
bool SaidaEhEntrada(const QString& entrada, const QString& saida)
{
    // When the files differ nothing is printed. When they match, the message names both files and
    // callers return kErro.
    if (!MesmoArquivo(entrada, saida))
        return false;
    std::fputs(QStringLiteral("O arquivo de saída %1 é o próprio arquivo %2: escolha outro nome.\n")
                   .arg(saida, entrada)
                   .toUtf8()
                   .constData(),
               stderr);
    return true;
}

// What exportar and relatorio write: the format given, or the one of the
// output's extension.
struct Saida {
    QString arquivo;
    // Stays null when the format is unknown. LerSaida then returns false, so Exportar and
    // ExportarRelatorioSalvo can dereference it without a check.
    const TRegistroExportador* formato = nullptr;
    // Set only for exportar; relatorio passes false to LerSaida, and the flag is then left as an
    // argument that causes a usage error.
    bool somenteCotados = false;
};

// Reads "SAIDA [--formato F]" (and "--somente-cotados" where allowed);
// false for wrong usage.
bool LerSaida(QStringList argumentos, bool aceitaSomenteCotados, Saida& saida)
{
    if (argumentos.isEmpty())
        return false;
    // The first argument is always taken as the output, even if it starts with "--".
    saida.arquivo = argumentos.takeFirst();
    if (aceitaSomenteCotados)
        saida.somenteCotados = argumentos.removeAll(QStringLiteral("--somente-cotados")) > 0;
    QString extensao = QFileInfo(saida.arquivo).suffix();
    // --formato is accepted only as exactly the two remaining arguments. With "out.dat --formato
    // pdf" the format is pdf. With "out.pdf --formato" one argument is left, so the call returns
    // false.
    if (argumentos.size() == 2 && argumentos.first() == QLatin1String("--formato")) {
        extensao = argumentos.last();
        argumentos.clear();
    }
    saida.formato = FormatoDaExtensao(extensao);
    // Any leftover argument, or a format that could not be found, is wrong usage.
    return argumentos.isEmpty() && saida.formato;
}

int Exportar(TProposta& proposta, const Saida& saida)
{
    try {
        // Both building the exporter for the output file and the export itself can throw. Either
        // one is reported and gives kRecusada.
        const auto exportador = CreateInstance(saida.formato->classe, saida.arquivo);
        ExportarProposta(proposta, *exportador, saida.somenteCotados);
    } catch (const Exception& erro) {
        ImprimirErro(erro);
        return kRecusada;
    }
    return kOk;
}

// The named printer, or the default one; nothing (after telling why) when
// there is none.
bool EscolherImpressora(QPrinter& impressora, const QString& nome)
{
    // An empty name means the system's default printer.
    const QPrinterInfo info = nome.isEmpty() ? QPrinterInfo::defaultPrinter() : QPrinterInfo::printerInfo(nome);
    if (info.isNull()) {
        std::fputs((nome.isEmpty() ? QStringLiteral("Nenhuma impressora instalada.\n")
                                   : QStringLiteral("A impressora %1 não existe.\n").arg(nome))
                       .toUtf8()
                       .constData(),
                   stderr);
        return false;
    }
    impressora.setPrinterName(info.printerName());
    return true;
}

// The printer is chosen before the report is built, so a missing printer fails before any page is
// produced.
int Imprimir(TProposta& proposta, const QString& nomeImpressora, bool somenteCotados)
{
    QPrinter impressora(QPrinter::HighResolution);
    if (!EscolherImpressora(impressora, nomeImpressora))
        return kRecusada;
    try {
        TrelPropos relatorio(proposta);
        // Set before the pages are produced, so it decides which items they contain.
        relatorio.SomenteItensCotados = somenteCotados;
        // The report's printer options are applied before the pages are painted on the printer.
        AplicarOpcoes(impressora, relatorio.OpcoesImpressora);
        // Every page is produced in memory first, then printed on the sheet of the report's
        // producer.
        const std::vector<TPagina> paginas = relatorio.ProduzirTodas();
        ImprimirPaginas(impressora, relatorio.Produtor().Folha(), paginas);
    } catch (const Exception& erro) {
        ImprimirErro(erro);
        return kRecusada;
    }
    return kOk;
}

// The input here is a saved report, not a proposal: no TProposta is read, and the output is made
// from its stored sheet and pages.
int ExportarRelatorioSalvo(const QString& arquivo, const Saida& saida)
{
    TRelatorioSalvo relatorio;
    try {
        relatorio = LerRelatorioSalvo(arquivo);
    } catch (const Exception& erro) {
        ImprimirErro(erro);
        // A report that cannot be read is an input error (kErro). A failed export below is a
        // refusal (kRecusada), as in Exportar.
        return kErro;
    }
    try {
        const auto exportador = CreateInstance(saida.formato->classe, saida.arquivo);
        ExportarPaginas(relatorio.folha, relatorio.paginas, *exportador);
    } catch (const Exception& erro) {
        ImprimirErro(erro);
        return kRecusada;
    }
    return kOk;
}

int GravarPlanilha(TProposta& proposta, const QString& saida)
{
    try {
        ExportarPlanilha(proposta, saida);
    } catch (const Exception& erro) {
        ImprimirErro(erro);
        return kRecusada;
    }
    return kOk;
}

// fornecedor copiar ORIGEM ARQUIVO [--gravar]: ARQUIVO's proposal with the
// supplier and partners of ORIGEM, saved (with every check) only when asked
// and when nothing was refused.
int CopiarFornecedor(QStringList argumentos)
{
    // Both flags are removed wherever they stand, before the positional arguments are checked.
    const bool gravar = argumentos.removeAll(QStringLiteral("--gravar")) > 0;
    const bool forcar = argumentos.removeAll(QStringLiteral("--forcar")) > 0;
    // Exactly "copiar ORIGEM ARQUIVO" must remain. --forcar without --gravar is wrong usage, since
    // forcing only applies to the lock taken for a save.
    if (argumentos.size() != 3 || argumentos.first() != QLatin1String("copiar") || (forcar && !gravar))
        return Uso();
    const QString& origem = argumentos[1];
    const QString& arquivo = argumentos[2];
    std::optional<TTravaArquivo> trava;
    // The lock is taken only when saving, and before the file is read. The optional holds it until
    // the function returns, so it covers the save.
    if (gravar && !Travar(trava, arquivo, forcar))
        return kRecusada;
    // Left to the system at exit, as the other commands leave theirs.
    static TProposta* const documento = new TProposta;
    TProposta& proposta = *documento;
    if (!proposta.LerArquivoProposta(arquivo))
        return kErro;
    QStringList recusas;
    try {
        // Reading ORIGEM can throw here. That counts as an input error, and the proposal is left
        // unsaved.
        const TCopiaFornecedor copia(origem);
        recusas = copia.CopiarPara(proposta.fornecedor);
        Imprimir(QStringLiteral("Copiado de %1:\n%2\n").arg(origem, copia.Resumo()));
    } catch (const Exception& erro) {
        ImprimirErro(erro);
        return kErro;
    }
    TDataSet& socios = proposta.fornecedor.mdQuadroSocietario;
    // The partners are listed as they stand after the copy.
    for (int posicao = 0; posicao < socios.RecordCount(); ++posicao)
        Imprimir(QStringLiteral("  %1 - %2\n")
                     .arg(socios.DisplayTextAt(posicao, socios.FieldByName(QStringLiteral("CNPJFORMATADO"))),
                          socios.DisplayTextAt(posicao, socios.FieldByName(QStringLiteral("NOME")))));
    // As with a refused spreadsheet row, the file stays as it is.
    if (!recusas.isEmpty()) {
        Imprimir(TCopiaFornecedor::DescreverRecusas(recusas) + QLatin1Char('\n'));
        return kRecusada;
    }
    // Without --gravar the copy only stays in memory, and the file is untouched.
    if (!gravar)
        return kOk;
    return Gravar(proposta, arquivo);
}

// Any refused row keeps the file as it is, even with --gravar.
int ImportarPlanilha(TProposta& proposta, const QString& arquivo, const QString& planilha, bool gravar,
                     bool aceitarAcimaDoMaximo)
{
    TPlanilhaLida lida;
    try {
        // A spreadsheet that cannot be read is an input error, and the proposal is not changed.
        lida = LerPlanilha(planilha);
    } catch (const Exception& erro) {
        ImprimirErro(erro);
        return kErro;
    }
    TImportacaoPrecos importacao(proposta, lida);
    // The question is asked only when some prices exceed the maximum and the flag was not given.
    // Here it gets its default answer; a "no" marks those rows as refused.
    if (importacao.AcimaDoMaximo() > 0 && !aceitarAcimaDoMaximo
        && !MsgConfirmacao(importacao.PerguntaAcimaDoMaximo()))
        importacao.RecusarAcimaDoMaximo();
    // The summary is printed whether or not anything was refused or saved.
    Imprimir(importacao.Resumo());
    if (!importacao.Recusados().empty())
        return kRecusada;
    if (!gravar)
        return kOk;
    // Prices reach the proposal only here, so a run without --gravar reports without changing
    // anything.
    importacao.Aplicar();
    return Gravar(proposta, arquivo);
}

// "planilha exportar ARQUIVO SAIDA" and "planilha importar ARQUIVO PLANILHA
// [--gravar] [--aceitar-acima-do-maximo]".
int Planilha(QStringList argumentos)
{
    // Action, proposal and other file come first, in that order; the flags may only follow them.
    if (argumentos.size() < 3)
        return Uso();
    const QString acao = argumentos.takeFirst();
    const QString arquivo = argumentos.takeFirst();
    const QString outro = argumentos.takeFirst();
    const bool gravar = argumentos.removeAll(QStringLiteral("--gravar")) > 0;
    const bool aceitar = argumentos.removeAll(QStringLiteral("--aceitar-acima-do-maximo")) > 0;
    const bool forcar = argumentos.removeAll(QStringLiteral("--forcar")) > 0;
    const bool exportar = acao == QLatin1String("exportar");
    // The flags are valid only for importar. --forcar also needs --gravar, and any leftover
    // argument or unknown action is wrong usage.
    if (!argumentos.isEmpty() || (!exportar && acao != QLatin1String("importar")) || (exportar && (gravar || aceitar))
        || (forcar && !gravar))
        return Uso();
    // Checked for both actions, so importing from the proposal file itself is refused too.
    if (SaidaEhEntrada(arquivo, outro))
        return kErro;
    std::optional<TTravaArquivo> trava;
    if (gravar && !Travar(trava, arquivo, forcar))
        return kRecusada;
    // Like the other commands' documents, this one is never freed.
    static TProposta* const documento = new TProposta;
    if (!documento->LerArquivoProposta(arquivo))
        return kErro;
    return exportar ? GravarPlanilha(*documento, outro) : ImportarPlanilha(*documento, arquivo, outro, gravar, aceitar);
}

} // namespace

int main(int argc, char* argv[])
{
    // Help and version are answered before any Qt application exists.
    if (const std::optional<int> respondida = ResponderAjudaOuVersao(argc, argv, kPrograma))
        return *respondida;
    // Printing paints pages, which takes the graphical side of Qt; the tool
    // never shows a window, so it needs no display.
    const bool imprime = argc > 1 && std::strcmp(argv[1], "imprimir") == 0;
    // A platform the user has already chosen is kept.
    if (imprime && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt's graphical side wants a private runtime folder and complains on
    // stderr where the session has none (root, a service): one of the
    // tool's own, removed when it ends.
    std::optional<QTemporaryDir> pastaDeExecucao;
    if (imprime && qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        pastaDeExecucao.emplace(QDir::temp().filePath(QStringLiteral("proposta-XXXXXX")));
        // If the folder cannot be made, the variable is left unset and Qt keeps its default.
        if (pastaDeExecucao->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(pastaDeExecucao->path()));
    }
    // Only imprimir gets a QApplication; every other command runs on QCoreApplication.
    // pastaDeExecucao is declared before app, so the folder is removed after the application is
    // destroyed.
    const std::unique_ptr<QCoreApplication> app =
        imprime ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    ConsoleInteraction console;
    // Stays installed until exit, so questions asked by any command get the console's default
    // answer.
    InstallInteractionHandler(&console);

    QStringList argumentos = QCoreApplication::arguments().mid(1);
    // Every command takes at least one argument, so fewer than two is wrong usage.
    if (argumentos.size() < 2)
        return Uso();
    const QString comando = argumentos.takeFirst();
    if (comando == QLatin1String("planilha"))
        return Planilha(argumentos);
    if (comando == QLatin1String("fornecedor"))
        return CopiarFornecedor(argumentos);
    if (comando == QLatin1String("historico")) {
        const std::optional<int> saida = ComandoHistorico(argumentos);
        // These commands parse their own arguments. An empty result means wrong usage.
        return saida ? *saida : Uso();
    }
    if (comando == QLatin1String("assinar") || comando == QLatin1String("verificar-assinatura")) {
        const std::optional<int> saida =
            comando == QLatin1String("assinar") ? ComandoAssinar(argumentos) : ComandoVerificarAssinatura(argumentos);
        return saida ? *saida : Uso();
    }
    // Every command left takes the proposal file first.
    const QString arquivo = argumentos.takeFirst();

    bool json = false;
    // By default gravar rewrites the file it read; --saida changes only where the result goes.
    QString saida = arquivo;
    // --forcar is removed only for gravar. For any other command it stays among the arguments and
    // ends in wrong usage.
    const bool forcar = comando == QLatin1String("gravar") && argumentos.removeAll(QStringLiteral("--forcar")) > 0;
    Saida exportacao;
    QString impressora;
    bool somenteCotados = false;
    if (comando == QLatin1String("exportar") || comando == QLatin1String("relatorio")) {
        if (!LerSaida(argumentos, comando == QLatin1String("exportar"), exportacao))
            return Uso();
        if (SaidaEhEntrada(arquivo, exportacao.arquivo))
            return kErro;
        // relatorio returns before any proposal is read or locked.
        if (comando == QLatin1String("relatorio"))
            return ExportarRelatorioSalvo(arquivo, exportacao);
    } else if (imprime) {
        somenteCotados = argumentos.removeAll(QStringLiteral("--somente-cotados")) > 0;
        // --impressora must come with a non-empty name, as the last two arguments; anything else
        // is wrong usage.
        if (argumentos.size() == 2 && argumentos.first() == QLatin1String("--impressora") && !argumentos.last().isEmpty()) {
            impressora = argumentos.last();
            argumentos.clear();
        }
        if (!argumentos.isEmpty())
            return Uso();
    } else if (comando == QLatin1String("info") && argumentos == QStringList{QStringLiteral("--json")}) {
        json = true;
    } else if (comando == QLatin1String("gravar") && argumentos.size() == 2
               && argumentos.first() == QLatin1String("--saida")) {
        saida = argumentos.last();
    } else if (!argumentos.isEmpty()
               || (comando != QLatin1String("info") && comando != QLatin1String("verificar")
                   && comando != QLatin1String("gravar"))) {
        return Uso();
    }

    // The document lives until the process ends: the system takes its
    // memory back at once, where freeing a large bid file row by row would
    // cost a good part of the time of a save.
    static TProposta* const documento = new TProposta;
    TProposta& proposta = *documento;
    std::optional<TTravaArquivo> trava;
    // The lock is on the output, which may differ from the input, and is taken before reading. A
    // lock that cannot be taken is a refusal.
    if (comando == QLatin1String("gravar") && !Travar(trava, saida, forcar))
        return kRecusada;
    // A file that cannot be read is an input error, for every command.
    if (!proposta.LerArquivoProposta(arquivo))
        return kErro;
    if (comando == QLatin1String("exportar"))
        return Exportar(proposta, exportacao);
    if (imprime)
        return Imprimir(proposta, impressora, somenteCotados);
    if (comando == QLatin1String("info"))
        return Info(proposta, json);
    if (comando == QLatin1String("verificar"))
        return proposta.Verificar() ? kOk : kRecusada;
    // Only gravar gets here, since every other command has returned above.
    return Gravar(proposta, saida);
}
