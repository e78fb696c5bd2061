/*
 * Implements the signing and signature-checking commands. ComandoAssinar parses its options and
 * refuses before reading anything when an output would replace an existing file. It then loads the
 * proposal and builds a credential from an A1 certificate file or a token, with a password taken
 * from a file or the environment. After checking the certificate's validity and its CNPJ against
 * the proposal, it writes a signed PDF, the signature file ArquivoDaAssinatura names, or both.
 * ComandoVerificarAssinatura sends a PDF to VerificarPdf and any other file to VerificarArquivo,
 * then prints the signer and the verdict.
 */
#include "AssinaturaCli.h"

#include "AssinaturaDaProposta.h"
#include "AssinaturaDoArquivo.h"
#include "AssinaturaPdf.h"
#include "Errors.h"
#include "FormatarCpfCnpj.h"
#include "Messages.h"
#include "TCredencial.h"
#include "TProposta.h"
#include "TSenha.h"
#include "TTokens.h"

#include <openssl/crypto.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// kRecusada also covers any Exception thrown while signing; kErro covers a proposal that could not
// be read and a verification that threw.
enum ExitCode { kOk = 0, kRecusada = 1, kErro = 2 };

// A password file's first line is the password; a longer one is no
// password file.
constexpr qint64 kMaiorArquivoDeSenha = 4096;

void Escrever(const QString& texto)
{
    std::fputs((texto + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

// The value after an option, taken out of the arguments; empty when the
// option is not there. `achada` tells whether it was.
QString Opcao(QStringList& argumentos, const QString& nome, bool* achada = nullptr)
{
    // With --token alone, or followed by another option, achada is true and the value empty, which
    // CertificadoDoToken takes as any token: ["--token", "--pdf", "x.pdf"] leaves ["--pdf",
    // "x.pdf"].
    const qsizetype onde = argumentos.indexOf(nome);
    if (achada)
        *achada = onde >= 0;
    if (onde < 0)
        return {};
    argumentos.removeAt(onde);
    if (onde < argumentos.size() && !argumentos.at(onde).startsWith(QLatin1String("--")))
        return argumentos.takeAt(onde);
    return {};
}

// From --senha-arquivo, else PROPOSTA_SENHA_CERTIFICADO, which is then
// taken out of the environment so that no program this one starts sees it.
// Never an argument: anyone on the machine can read those.
TSenha Senha(const QString& arquivo)
{
    std::vector<char> bytes;
    if (!arquivo.isEmpty()) {
        QFile file(arquivo);
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(QStringLiteral("Não foi possível abrir o arquivo de senha %1.").arg(arquivo));
        // One byte past the limit is read, so an over-long file is told apart from one of exactly
        // 4,096 bytes.
        QByteArray linha = file.read(kMaiorArquivoDeSenha + 1);
        if (linha.size() > kMaiorArquivoDeSenha)
            throw Exception(QStringLiteral("O arquivo de senha %1 é grande demais para ser um.").arg(arquivo));
        qsizetype fim = linha.indexOf('\n');
        fim = fim < 0 ? linha.size() : fim;
        // A CRLF ending is dropped too: "abc\r\nxyz" gives "abc".
        if (fim > 0 && linha.at(fim - 1) == '\r')
            --fim;
        bytes.reserve(static_cast<size_t>(fim) + 1);
        bytes.assign(linha.cbegin(), linha.cbegin() + fim);
        // The read buffer is wiped once its bytes are copied, so it no longer holds the password.
        OPENSSL_cleanse(linha.data(), static_cast<size_t>(linha.size()));
    } else {
        QByteArray ambiente = qgetenv("PROPOSTA_SENHA_CERTIFICADO");
        // Unset right after reading and before any credential work; when the variable is not set,
        // the password is empty.
        qunsetenv("PROPOSTA_SENHA_CERTIFICADO");
        bytes.reserve(static_cast<size_t>(ambiente.size()) + 1);
        bytes.assign(ambiente.cbegin(), ambiente.cend());
        OPENSSL_cleanse(ambiente.data(), static_cast<size_t>(ambiente.size()));
    }
    return TSenha(std::move(bytes));
}

// The one certificate of the tokens present, or the one whose token or own
// label is `rotulo`.
TCertificadoNoToken CertificadoDoToken(const QString& rotulo)
{
    std::vector<TCertificadoNoToken> achados;
    for (TCertificadoNoToken& certificado : CertificadosNosTokens()) {
        // An empty label matches every certificate; otherwise either the token's label or the
        // certificate's own label may match.
        if (rotulo.isEmpty() || certificado.token == rotulo || certificado.rotulo == rotulo)
            achados.push_back(std::move(certificado));
    }
    if (achados.empty())
        throw Exception(rotulo.isEmpty() ? QStringLiteral("Nenhum token com certificado está conectado.")
                                         : QStringLiteral("Nenhum token conectado tem o certificado %1.").arg(rotulo));
    // Several matches are an error that lists them all, rather than a guess at one of them.
    if (achados.size() > 1) {
        QStringList nomes;
        for (const TCertificadoNoToken& certificado : achados)
            nomes << QStringLiteral("%1 (token %2)").arg(certificado.rotulo, certificado.token);
        throw Exception(QStringLiteral("Há mais de um certificado nos tokens: %1. Diga qual com --token ROTULO.")
                            .arg(nomes.join(QStringLiteral("; "))));
    }
    return std::move(achados.front());
}

// What is already at an output's name stays unless --sobrescrever says
// otherwise: false, after telling why, when one would be replaced.
bool PodeGravar(const QStringList& saidas, bool sobrescrever)
{
    for (const QString& saida : saidas) {
        // Stops at the first name already taken, before the proposal is read or any password is
        // asked for.
        if (!sobrescrever && NomeOcupado(saida)) {
            std::fputs(QStringLiteral("O arquivo %1 já existe.\nUse --sobrescrever para substituí-lo.\n")
                           .arg(saida)
                           .toUtf8()
                           .constData(),
                       stderr);
            return false;
        }
    }
    return true;
}

void MostrarCertificado(const TDadosCertificado& dados)
{
    Escrever(QStringLiteral("Titular: %1").arg(dados.titular));
    if (!dados.cnpj.isEmpty())
        Escrever(QStringLiteral("CNPJ: %1").arg(Formatar_CPF_CNPJ(dados.cnpj)));
    // trimmed drops the space left over when only one of name and CPF is present.
    if (!dados.responsavel.isEmpty() || !dados.cpfResponsavel.isEmpty())
        Escrever(QStringLiteral("Responsável: %1 %2").arg(dados.responsavel, Formatar_CPF_CNPJ(dados.cpfResponsavel)).trimmed());
    Escrever(QStringLiteral("Emissor: %1").arg(dados.emissor));
    const QString formato = QStringLiteral("dd/MM/yyyy");
    Escrever(QStringLiteral("Validade: %1 a %2")
                 .arg(dados.validoDe.toLocalTime().toString(formato), dados.validoAte.toLocalTime().toString(formato)));
}

} // namespace

std::optional<int> ComandoAssinar(QStringList argumentos)
{
    if (argumentos.isEmpty())
        return std::nullopt;
    const QString arquivo = argumentos.takeFirst();
    bool token = false;
    const QString rotulo = Opcao(argumentos, QStringLiteral("--token"), &token);
    const QString certificado = Opcao(argumentos, QStringLiteral("--certificado"));
    const QString arquivoDeSenha = Opcao(argumentos, QStringLiteral("--senha-arquivo"));
    bool pdf = false;
    const QString saidaPdf = Opcao(argumentos, QStringLiteral("--pdf"), &pdf);
    const bool somenteCotados = argumentos.removeAll(QStringLiteral("--somente-cotados")) > 0;
    const bool p7s = argumentos.removeAll(QStringLiteral("--p7s")) > 0;
    const bool sobrescrever = argumentos.removeAll(QStringLiteral("--sobrescrever")) > 0;
    // Wrong usage when arguments are left over, when --token and --certificado are both given or
    // neither is (token equals !certificado.isEmpty() exactly then), when --pdf has no value, when
    // neither --pdf nor --p7s is given, or when --somente-cotados comes without --pdf.
    if (!argumentos.isEmpty() || token == !certificado.isEmpty() || (pdf && saidaPdf.isEmpty()) || (!pdf && !p7s)
        || (somenteCotados && !pdf))
        return std::nullopt;
    QStringList saidas;
    if (pdf)
        saidas.append(saidaPdf);
    if (p7s)
        saidas.append(ArquivoDaAssinatura(arquivo));
    // Checked before loading, so a refusal costs no work and leaves every file as it was.
    if (!PodeGravar(saidas, sobrescrever))
        return kRecusada;

    TProposta proposta;
    if (!proposta.LerArquivoProposta(arquivo))
        return kErro;
    try {
        std::unique_ptr<TCredencial> credencial;
        {
            const TSenha senha = Senha(arquivoDeSenha);
            credencial = token ? TCredencial::DoToken(CertificadoDoToken(rotulo), senha)
                               : TCredencial::DoArquivoA1(certificado, senha);
        }
        MostrarCertificado(credencial->Dados());
        // The certificate is shown first, so the user sees whose it is even when Impedimento
        // refuses it at the current UTC time.
        const QString impedimento = credencial->Dados().Impedimento(QDateTime::currentDateTimeUtc());
        if (!impedimento.isEmpty())
            throw Exception(impedimento);
        const QString outroCnpj = PerguntaCnpjDiferente(proposta, credencial->Dados());
        // A CNPJ differing from the proposal's is put to the user; declining stops before anything
        // is written.
        if (!outroCnpj.isEmpty() && !MsgConfirmacao(outroCnpj))
            return kRecusada;
        // The PDF is written before the signature file, so an exception from the second leaves the
        // first in place.
        if (pdf) {
            ExportarPropostaAssinada(proposta, saidaPdf, TvoGravacaoSegura::Nome::DoUsuario, *credencial, somenteCotados);
            Escrever(QStringLiteral("PDF assinado: %1").arg(saidaPdf));
        }
        if (p7s) {
            AssinarArquivo(*credencial, arquivo);
            Escrever(QStringLiteral("Assinatura do arquivo: %1").arg(ArquivoDaAssinatura(arquivo)));
        }
    } catch (const Exception& erro) {
        MsgErro(erro.Message());
        return kRecusada;
    }
    return kOk;
}

std::optional<int> ComandoVerificarAssinatura(QStringList argumentos)
{
    if (argumentos.size() != 1)
        return std::nullopt;
    const QString arquivo = argumentos.first();
    TVerificacaoCms verificacao;
    try {
        // The suffix is compared in any case, so "x.PDF" also goes to VerificarPdf.
        if (QFileInfo(arquivo).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0) {
            QFile pdf(arquivo);
            AbrirArquivoComum(pdf);
            verificacao = VerificarPdf(pdf);
        } else {
            verificacao = VerificarArquivo(arquivo);
        }
    } catch (const Exception& erro) {
        MsgErro(erro.Message());
        return kErro;
    }
    // Signer details are printed only when a holder name came back.
    if (!verificacao.signatario.titular.isEmpty()) {
        MostrarCertificado(verificacao.signatario);
        if (verificacao.quando.isValid())
            Escrever(QStringLiteral("Assinado em: %1")
                         .arg(verificacao.quando.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"))));
    }
    Escrever(verificacao.intacta ? QStringLiteral("Conteúdo íntegro: a assinatura confere.") : verificacao.problema);
    // 0 only for an intact signature; a broken one prints its problem and gives 1.
    return verificacao.intacta ? kOk : kRecusada;
}
