// The PDF signature: an incremental update (ISO 32000-1, 7.5.6) that adds a
// signature field and its widget on the last page, the signature dictionary
// (12.8.1) and a cross-reference section, after the exported bytes, which
// stay exactly as they were. Only what the update needs is read: the
// cross-reference tables, the trailer, the catalog and the page tree.

#include "AssinaturaPdf.h"

#include "Cp1252.h"
#include "Errors.h"
#include "FormatarCpfCnpj.h"
#include "TCredencial.h"
#include "TMetricaFonte.h"
#include "TQuebraTexto.h"

#include <QBuffer>
#include <QRegularExpression>

#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>

namespace {

// Room for the DER signature: a 4096-bit key with a chain of five
// certificates takes about 9 KB.
constexpr qsizetype kBytesDaAssinatura = 16384;
// What a signed PDF is checked with is read in pieces: the last
// /ByteRange is looked for this much at a time, its array read from the
// bytes after it, the signature's hexadecimal text only up to the size of
// the largest signature anybody makes (a few certificates: 1 MB is far
// beyond), and the signing time (/M) in the dictionary's bytes after it.
constexpr qint64 kPedacoDaBusca = 64 * 1024;
// Bytes read after "/ByteRange" to find its four-number array.
constexpr qint64 kDepoisDoIntervalo = 4096;
// A limit on the hexadecimal text: 2 MiB of hex digits decode to 1 MiB of DER.
constexpr qint64 kMaiorTextoDaAssinatura = qint64(2) << 20;
// "/M " must begin within this many bytes after the '>' that closes the signature's text.
constexpr qsizetype kAteADataDoPdf = 256;
// Bytes taken from "/M " on, enough for "/M (D:" with 14 digits and an offset such as "-03'00'".
constexpr qsizetype kTextoDaDataPdf = 40;
// Dictionaries and arrays nest this deep at most in what we read; the page
// tree of a 1,000,000-item report is three levels.
constexpr int kMaiorAninhamento = 32;
// A cap on the /Prev chain of cross-reference sections, which also stops a chain that points back
// to itself.
constexpr int kMaisSecoesXref = 64;
// 72 points to the inch over 25.4 mm, about 2.835 points per mm.
constexpr double kPontosPorMm = 72.0 / 25.4;
// The mark's font size in points.
constexpr double kPontosDaMarca = 7;

// Every refusal carries the same prefix, so the caller sees one kind of error whatever part of the
// PDF failed.
[[noreturn]] void Recusar(const char* motivo)
{
    throw Exception(QStringLiteral("O PDF não pode ser assinado: %1.").arg(QString::fromUtf8(motivo)));
}

bool Branco(char c)
{
    // PDF white space, which includes NUL.
    return c == '\0' || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ';
}

bool Delimitador(char c)
{
    // The '\0' test is needed because strchr also finds the string's own terminator.
    return c != '\0' && std::strchr("()<>[]{}/%", c) != nullptr;
}

// Reads PDF tokens and whole values, as raw text, from a position.
class TLexico {
public:
    TLexico(QByteArrayView pdf, qsizetype posicao) : pdf_(pdf), pos_(posicao) {}

    qsizetype Posicao() const { return pos_; }

    // Skips white space and comments: '%' up to the end of the line.
    void Pular()
    {
        while (pos_ < pdf_.size()) {
            if (Branco(pdf_[pos_])) {
                ++pos_;
            } else if (pdf_[pos_] == '%') {
                while (pos_ < pdf_.size() && pdf_[pos_] != '\n' && pdf_[pos_] != '\r')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // A keyword, a number or a name's characters.
    QByteArrayView Palavra()
    {
        // Stops at white space or a delimiter, so at '/' or '[' it returns an empty view without
        // moving.
        Pular();
        const qsizetype inicio = pos_;
        while (pos_ < pdf_.size() && !Branco(pdf_[pos_]) && !Delimitador(pdf_[pos_]))
            ++pos_;
        return pdf_.sliced(inicio, pos_ - inicio);
    }

    qint64 Inteiro()
    {
        bool ok = false;
        const qint64 valor = Palavra().toByteArray().toLongLong(&ok);
        // Negative or non-numeric text is refused: every number read through here is an offset, a
        // count or an object number.
        if (!ok || valor < 0)
            Recusar("um número esperado não está lá");
        return valor;
    }

    // One value as it stands in the file; "12 0 R" is one value.
    QByteArrayView Valor(int aninhamento = 0)
    {
        // The depth limit keeps a file full of '[' from exhausting the stack through the recursion
        // below.
        if (aninhamento > kMaiorAninhamento)
            Recusar("há estruturas aninhadas demais");
        Pular();
        if (pos_ >= pdf_.size())
            Recusar("o arquivo termina no meio de um objeto");
        const qsizetype inicio = pos_;
        const char c = pdf_[pos_];
        // "<<" is tested before a lone '<', which would otherwise be read as a hexadecimal string.
        if (c == '<' && pos_ + 1 < pdf_.size() && pdf_[pos_ + 1] == '<') {
            pos_ += 2;
            // Keys and values are both read as values here; LerDicionario is what checks that keys
            // are names.
            while (!Fechou(">>"))
                Valor(aninhamento + 1);
        } else if (c == '[') {
            ++pos_;
            while (!Fechou("]"))
                Valor(aninhamento + 1);
        } else if (c == '<') {
            // A hexadecimal string ends at the first '>', since it cannot contain one.
            const qsizetype fim = pdf_.indexOf('>', pos_);
            if (fim < 0)
                Recusar("um texto hexadecimal não termina");
            pos_ = fim + 1;
        } else if (c == '(') {
            PularTexto();
        } else if (c == '/') {
            ++pos_;
            Palavra();
        } else if (Palavra().isEmpty()) {
            Recusar("há um caractere inesperado");
        } else {
            // A word followed by "0 R" becomes one value: "12 0 R" is returned whole, while "12
            // 34" leaves the lexer after "12".
            AlcancarReferencia();
        }
        return pdf_.sliced(inicio, pos_ - inicio);
    }

private:
    bool Fechou(const char* fecho)
    {
        Pular();
        const auto tamanho = static_cast<qsizetype>(std::strlen(fecho));
        // Reaching the end before the closing sequence is refused, which also ends the loops that
        // call this.
        if (pos_ >= pdf_.size())
            Recusar("o arquivo termina no meio de um objeto");
        if (pdf_.sliced(pos_).startsWith(QByteArrayView(fecho, tamanho))) {
            pos_ += tamanho;
            return true;
        }
        return false;
    }

    void PularTexto()
    {
        int nivel = 0;
        // Starts at '(', so the level goes to 1 there; "(a(b)c)" closes only at the last ')'.
        for (; pos_ < pdf_.size(); ++pos_) {
            const char c = pdf_[pos_];
            if (c == '\\') {
                // A backslash skips the byte after it, so "\)" does not close the string.
                ++pos_;
            } else if (c == '(') {
                ++nivel;
            } else if (c == ')' && --nivel == 0) {
                ++pos_;
                return;
            }
        }
        Recusar("um texto não termina");
    }

    // After a number: "0 R" makes it a reference.
    void AlcancarReferencia()
    {
        const qsizetype depoisDoNumero = pos_;
        bool ok = false;
        // Only a non-negative integer followed by the keyword R counts; anything else rewinds to
        // just after the first number.
        if (Palavra().toByteArray().toInt(&ok) >= 0 && ok && Palavra() == "R")
            return;
        pos_ = depoisDoNumero;
    }

    QByteArrayView pdf_;
    qsizetype pos_;
};

struct TEntrada {
    QByteArray chave;
    QByteArray valor;
};
using TDicionario = std::vector<TEntrada>;

// Reads the keys and values in file order, as raw text, starting after "<<"; the closing ">>" is
// not consumed.
TDicionario LerDicionario(QByteArrayView texto)
{
    if (!texto.startsWith("<<"))
        Recusar("um objeto esperado não é um dicionário");
    TDicionario dicionario;
    TLexico lexico(texto, 2);
    for (;;) {
        lexico.Pular();
        if (texto.sliced(lexico.Posicao()).startsWith(">>"))
            return dicionario;
        const QByteArrayView chave = lexico.Valor(1);
        if (!chave.startsWith('/'))
            Recusar("um dicionário tem uma chave que não é um nome");
        dicionario.push_back({chave.toByteArray(), lexico.Valor(1).toByteArray()});
    }
}

// Returns the first entry with the key, or an empty array when none exists, which the callers use
// as "absent".
QByteArray Valor(const TDicionario& dicionario, QByteArrayView chave)
{
    for (const TEntrada& entrada : dicionario) {
        if (entrada.chave == chave)
            return entrada.valor;
    }
    return {};
}

// Replaces the first entry with the key in place, so rewritten dictionaries keep their original
// order; a new key goes at the end.
void Definir(TDicionario& dicionario, const QByteArray& chave, const QByteArray& valor)
{
    for (TEntrada& entrada : dicionario) {
        if (entrada.chave == chave) {
            entrada.valor = valor;
            return;
        }
    }
    dicionario.push_back({chave, valor});
}

// Each entry goes on its own line: "<<\n/Type /Page\n/Annots [ 41 0 R ]\n>>".
QByteArray Escrever(const TDicionario& dicionario)
{
    QByteArray texto = "<<";
    for (const TEntrada& entrada : dicionario)
        texto += '\n' + entrada.chave + ' ' + entrada.valor;
    return texto + "\n>>";
}

struct TReferencia {
    int numero = 0;
    int geracao = 0;
};

std::optional<TReferencia> Referencia(QByteArrayView valor)
{
    // The value must be exactly a reference: "12 0 R" matches, while "[12 0 R]" or "12 0 R 5" do
    // not, and at most 9 digits keep the number within int.
    static const QRegularExpression formato(QStringLiteral("^(\\d{1,9})\\s+(\\d{1,5})\\s+R$"));
    const QRegularExpressionMatch partes = formato.match(QString::fromLatin1(valor));
    if (!partes.hasMatch())
        return std::nullopt;
    return TReferencia{partes.captured(1).toInt(), partes.captured(2).toInt()};
}

QByteArray Ref(int numero, int geracao = 0)
{
    return QByteArray::number(numero) + ' ' + QByteArray::number(geracao) + " R";
}

// The array's items, as raw values.
std::vector<QByteArray> ItensDoArray(QByteArrayView array)
{
    if (!array.startsWith('['))
        Recusar("um vetor esperado não está lá");
    std::vector<QByteArray> itens;
    TLexico lexico(array, 1);
    // Each item is taken whole by Valor, so a reference "7 0 R" is one item, not three.
    for (lexico.Pular(); array[lexico.Posicao()] != ']'; lexico.Pular())
        itens.push_back(lexico.Valor(1).toByteArray());
    return itens;
}

// Writes "[ a b ]"; an empty list gives "[ ]".
QByteArray Array(const std::vector<QByteArray>& itens)
{
    QByteArray texto = "[";
    for (const QByteArray& item : itens)
        texto += ' ' + item;
    return texto + " ]";
}

// The objects of the file, found through its cross-reference tables.
class TDocumentoPdf {
public:
    explicit TDocumentoPdf(const QByteArray& pdf) : pdf_(pdf)
    {
        // The last "startxref" must be within the final 1024 bytes, as a file that ends properly
        // has it just before "%%EOF".
        const qsizetype marca = pdf_.lastIndexOf("startxref");
        if (marca < 0 || pdf_.size() - marca > 1024)
            Recusar("o final do arquivo não indica a tabela de referências cruzadas");
        // 9 is the length of "startxref"; the number after it is the newest cross-reference
        // section's offset.
        TLexico lexico(pdf_, marca + 9);
        xref_ = lexico.Inteiro();
        qint64 secao = xref_;
        // Sections are followed through /Prev from newest to oldest, until a trailer has no /Prev
        // (-1).
        for (int lidas = 0; secao >= 0; ++lidas) {
            if (lidas == kMaisSecoesXref || secao >= pdf_.size())
                Recusar("a tabela de referências cruzadas não está onde o arquivo diz");
            secao = LerSecao(secao, lidas == 0);
        }
    }

    qint64 Xref() const { return xref_; }
    const TDicionario& Trailer() const { return trailer_; }
    int Tamanho() const { return Valor(trailer_, "/Size").toInt(); }

    int Geracao(int numero) const
    {
        const auto onde = objetos_.find(numero);
        return onde == objetos_.end() ? 0 : onde->second.geracao;
    }

    QByteArrayView Objeto(int numero) const
    {
        const auto onde = objetos_.find(numero);
        // Only entries marked "n" are stored, so a freed or unknown number is refused here.
        if (onde == objetos_.end() || onde->second.posicao >= pdf_.size())
            Recusar("um objeto não está na tabela de referências cruzadas");
        TLexico lexico(pdf_, onde->second.posicao);
        // The "number generation obj" header is checked, so an offset that points elsewhere is
        // refused instead of read as another object.
        if (lexico.Inteiro() != numero || lexico.Inteiro() != onde->second.geracao || lexico.Palavra() != "obj")
            Recusar("um objeto não está onde a tabela de referências cruzadas diz");
        // A stream object yields only its dictionary; the stream's bytes stay unread.
        return lexico.Valor();
    }

    // The object a value refers to, or the value itself when it is direct.
    QByteArrayView Resolver(QByteArrayView valor) const
    {
        const std::optional<TReferencia> ref = Referencia(valor);
        // A direct value is returned as it is.
        return ref ? Objeto(ref->numero) : valor;
    }

private:
    struct TPosicao {
        qsizetype posicao;
        int geracao;
    };

    // Reads one section; the first read is the newest, whose entries win.
    // Returns the previous section's offset, or -1.
    qint64 LerSecao(qint64 posicao, bool ultima)
    {
        TLexico lexico(pdf_, posicao);
        if (lexico.Palavra() != "xref")
            Recusar("a tabela de referências cruzadas é um fluxo, que este programa não atualiza");
        // Subsection headers "first count" repeat until the keyword "trailer".
        for (QByteArrayView palavra = lexico.Palavra(); palavra != "trailer"; palavra = lexico.Palavra()) {
            bool ok = false;
            const qint64 primeiro = palavra.toByteArray().toLongLong(&ok);
            const qint64 quantos = lexico.Inteiro();
            // Every entry takes 20 bytes: a count past the file's end lies.
            if (!ok || primeiro < 0 || quantos > (pdf_.size() - lexico.Posicao()) / 20)
                Recusar("a tabela de referências cruzadas está danificada");
            for (qint64 i = 0; i < quantos; ++i) {
                const qint64 deslocamento = lexico.Inteiro();
                const qint64 geracao = lexico.Inteiro();
                const QByteArrayView tipo = lexico.Palavra();
                // try_emplace keeps the entry read first, which comes from the newest section, so
                // older sections never override it.
                if (tipo == "n" && primeiro + i < std::numeric_limits<int>::max() && geracao < 65536)
                    objetos_.try_emplace(static_cast<int>(primeiro + i),
                                         TPosicao{static_cast<qsizetype>(deslocamento), static_cast<int>(geracao)});
            }
        }
        const TDicionario trailer = LerDicionario(lexico.Valor());
        if (ultima)
            trailer_ = trailer;
        const QByteArray anterior = Valor(trailer, "/Prev");
        // /Prev gives the older section's offset; without it the chain ends.
        return anterior.isEmpty() ? -1 : TLexico(anterior, 0).Inteiro();
    }

    // Held by reference: the PDF's bytes must outlive this object.
    const QByteArray& pdf_;
    qint64 xref_ = 0;
    TDicionario trailer_;
    std::unordered_map<int, TPosicao> objetos_;
};

struct TPaginaPdf {
    TReferencia ref;
    TDicionario dicionario;
    // x0 y0 x1 y1, in points.
    double caixa[4] = {0, 0, 0, 0};
};

TPaginaPdf UltimaPagina(const TDocumentoPdf& documento, const TDicionario& catalogo)
{
    // Follows the last child at every level, from the root of the page tree down to the last page.
    std::optional<TReferencia> atual = Referencia(Valor(catalogo, "/Pages"));
    QByteArray caixa;
    for (int nivel = 0; atual; ++nivel) {
        if (nivel > kMaiorAninhamento)
            Recusar("a árvore de páginas é funda demais");
        TDicionario no = LerDicionario(documento.Objeto(atual->numero));
        // /MediaBox is inherited: the one seen deepest on the path wins, so a page's own box
        // overrides its parents'.
        if (!Valor(no, "/MediaBox").isEmpty())
            caixa = Valor(no, "/MediaBox");
        if (Valor(no, "/Type") == "/Page") {
            TPaginaPdf pagina{*atual, std::move(no), {}};
            const std::vector<QByteArray> numeros = ItensDoArray(documento.Resolver(caixa));
            if (numeros.size() != 4)
                Recusar("a última página não tem tamanho");
            for (int i = 0; i < 4; ++i)
                pagina.caixa[i] = numeros[static_cast<size_t>(i)].toDouble();
            return pagina;
        }
        // An intermediate node with no kids ends the walk and is refused below.
        const std::vector<QByteArray> filhos = ItensDoArray(documento.Resolver(Valor(no, "/Kids")));
        if (filhos.empty())
            break;
        atual = Referencia(filhos.back());
    }
    Recusar("o documento não tem páginas");
}

// A text in a PDF string: Windows-1252, as the font's encoding says, with
// the delimiters and every byte outside printable ASCII escaped.
QByteArray TextoPdf(const QString& texto)
{
    QByteArray saida = "(";
    // Each character is encoded to one byte; '(' becomes "\(" and é (233 in Windows-1252) becomes
    // the octal escape "\351".
    for (const char c : Cp1252::Encode(texto)) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\')
            saida += '\\' + QByteArray(1, c);
        else if (byte < 32 || byte > 126)
            saida += '\\' + QByteArray::number(byte, 8).rightJustified(3, '0');
        else
            saida += c;
    }
    return saida + ')';
}

QByteArray Numero(double valor)
{
    // Fixed two decimals: 2.8346 is written as "2.83".
    return QByteArray::number(valor, 'f', 2);
}

QByteArray DataPdf(const QDateTime& quando)
{
    const QDateTime local = quando.toLocalTime();
    // A local time at UTC-3 gives -180 minutes, which is written as "-03'00'" after the 14 date
    // digits.
    const int minutos = local.offsetFromUtc() / 60;
    const int absoluto = std::abs(minutos);
    return "(D:" + local.toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + (minutos < 0 ? '-' : '+')
           + QByteArray::number(absoluto / 60).rightJustified(2, '0') + '\''
           + QByteArray::number(absoluto % 60).rightJustified(2, '0') + "')";
}

// The mark's lines, centred in a box the width of the place: the box grows
// down to hold every line.
struct TMarca {
    QRectF pontos;  // on the page, PDF coordinates (origin at the bottom)
    QByteArray conteudo;
};

// Works in millimetres with the origin at the top of the page, and converts to points with the
// origin at the bottom only at the end.
TMarca Marca(const QString& texto, const TPaginaPdf& pagina, const TLugarDaMarca& lugar)
{
    const double larguraPagina = (pagina.caixa[2] - pagina.caixa[0]) / kPontosPorMm;
    const double alturaPagina = (pagina.caixa[3] - pagina.caixa[1]) / kPontosPorMm;
    // Without a place: across the foot of the page, inside a 10 mm margin.
    const QRectF mm = lugar.value_or(QRectF(10, alturaPagina - 20, larguraPagina - 20, 8));
    const QStringList linhas = TQuebraTexto::Quebrar({texto}, mm.width(), kPontosDaMarca, false);
    const double alturaLinha = TMetricaFonte::AlturaLinha(kPontosDaMarca);
    // The box keeps its height unless the lines need more, and then it grows downwards.
    const double altura = std::max(mm.height(), alturaLinha * static_cast<double>(linhas.size()));

    TMarca marca;
    // The PDF y is the box's bottom edge: on A4 with a height of 10 mm, 841.89 - (277 + 10) x
    // 2.835 ≈ 28.35 points.
    marca.pontos = QRectF(pagina.caixa[0] + mm.x() * kPontosPorMm, pagina.caixa[3] - (mm.y() + altura) * kPontosPorMm,
                          mm.width() * kPontosPorMm, altura * kPontosPorMm);
    marca.conteudo = "BT\n/F1 " + Numero(kPontosDaMarca) + " Tf\n0 g\n";
    // The first baseline sits one ascent below the box's top, in the stream's own coordinates,
    // which start at the box's bottom left.
    double base = altura - TMetricaFonte::Ascendente(kPontosDaMarca);
    for (const QString& linha : linhas) {
        // Each line is centred on its own: x is half the width left over.
        const double x = (mm.width() - TMetricaFonte::Largura(linha, kPontosDaMarca, false)) / 2;
        // Tm sets an absolute position for each line, so no line depends on the one before it.
        marca.conteudo += "1 0 0 1 " + Numero(x * kPontosPorMm) + ' ' + Numero(base * kPontosPorMm) + " Tm\n"
                          + TextoPdf(linha) + " Tj\n";
        base -= alturaLinha;
    }
    marca.conteudo += "ET\n";
    return marca;
}

// The update's objects, written in number order after the original bytes,
// which are never copied.
class TAtualizacao {
public:
    explicit TAtualizacao(const QByteArray& pdf) : pdf_(pdf)
    {
        // Adds a line break when the PDF does not end with one, so the first "N G obj" starts on a
        // line of its own.
        if (!pdf.endsWith('\n') && !pdf.endsWith('\r'))
            saida_ += '\n';
    }

    // A number written twice keeps only the last body.
    void Objeto(int numero, int geracao, const QByteArray& corpo) { objetos_[numero] = {geracao, corpo}; }

    // The objects, the cross-reference section and the trailer: what goes
    // after the original bytes.
    QByteArray Concluir(const TDicionario& trailerAnterior, qint64 xrefAnterior, int tamanho)
    {
        std::map<int, qsizetype> posicoes;
        // The map is ordered, so objects are written by ascending number, and each offset counts
        // the original bytes before the update.
        for (const auto& [numero, objeto] : objetos_) {
            posicoes[numero] = Posicao();
            saida_ += QByteArray::number(numero) + ' ' + QByteArray::number(objeto.first) + " obj\n" + objeto.second
                      + "\nendobj\n";
        }
        const qsizetype xref = Posicao();
        // The section always begins with the free entry for object 0.
        saida_ += "xref\n0 1\n0000000000 65535 f \n";
        for (auto inicio = objetos_.begin(); inicio != objetos_.end();) {
            auto fim = inicio;
            int quantos = 0;
            // Collects runs of consecutive numbers: objects 5, 20, 21 and 22 become the
            // subsections "5 1" and "20 3".
            while (fim != objetos_.end() && fim->first == inicio->first + quantos) {
                ++fim;
                ++quantos;
            }
            saida_ += QByteArray::number(inicio->first) + ' ' + QByteArray::number(quantos) + '\n';
            for (auto objeto = inicio; objeto != fim; ++objeto)
                saida_ += QByteArray::number(posicoes[objeto->first]).rightJustified(10, '0') + ' '
                          + QByteArray::number(objeto->second.first).rightJustified(5, '0') + " n \n";
            inicio = fim;
        }
        TDicionario trailer;
        // Only /Root, /Info and /ID are carried over; /Size and /Prev are replaced.
        for (const char* chave : {"/Root", "/Info", "/ID"}) {
            const QByteArray valor = Valor(trailerAnterior, chave);
            if (!valor.isEmpty())
                trailer.push_back({chave, valor});
        }
        trailer.push_back({"/Size", QByteArray::number(tamanho)});
        trailer.push_back({"/Prev", QByteArray::number(xrefAnterior)});
        saida_ += "trailer\n" + Escrever(trailer) + "\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
        return std::move(saida_);
    }

private:
    // Offsets in the update count the original PDF's bytes, which come before it in the final
    // file.
    qsizetype Posicao() const { return pdf_.size() + saida_.size(); }

    const QByteArray& pdf_;
    QByteArray saida_;
    std::map<int, std::pair<int, QByteArray>> objetos_;
};

// A placeholder as wide as the largest array, so the real numbers fit in it once padded with
// spaces and no later offset moves.
const QByteArray kAreaDoIntervalo = "[0 0000000000 0000000000 0000000000]";

// Bytes of the PDF from `inicio`: fewer where it ends, none where it cannot be read.
QByteArray LerTrecho(QIODevice& pdf, qint64 inicio, qint64 tamanho)
{
    // A failed seek yields an empty array instead of reading from the wrong place.
    return pdf.seek(inicio) ? pdf.read(tamanho) : QByteArray();
}

// Where the last "/ByteRange" begins, looked for from the end a piece at a
// time into one buffer; -1 when there is none.
qint64 UltimoIntervalo(QIODevice& pdf)
{
    constexpr QByteArrayView kChave = "/ByteRange";
    // Each piece reaches into the one after it, which held no key: one
    // across the boundary is found.
    QByteArray pedaco(kPedacoDaBusca + kChave.size() - 1, Qt::Uninitialized);
    for (qint64 fim = pdf.size(); fim > 0;) {
        // With a 100000-byte file, the first pass reads from byte 34464 to the end and the next
        // reads from 0 to 34464 plus 9 bytes of overlap.
        const qint64 inicio = std::max<qint64>(0, fim - kPedacoDaBusca);
        const qint64 lidos = pdf.seek(inicio) ? pdf.read(pedaco.data(), fim - inicio + kChave.size() - 1) : -1;
        if (lidos < 0)
            return -1;
        // Searched forwards, to the last one: far quicker than backwards.
        const QByteArrayView lido(pedaco.constData(), lidos);
        qsizetype ultimo = -1;
        // The last match in a piece is the one closest to the end, since later pieces were already
        // searched.
        for (qsizetype onde = lido.indexOf(kChave); onde >= 0; onde = lido.indexOf(kChave, onde + 1))
            ultimo = onde;
        if (ultimo >= 0)
            return inicio + ultimo;
        fim = inicio;
    }
    return -1;
}

QDateTime LerDataPdf(QByteArrayView texto)
{
    static const QRegularExpression formato(
        QStringLiteral("D:(\\d{14})(?:([+-])(\\d{2})'(\\d{2})'?|Z)?"));
    const QRegularExpressionMatch partes = formato.match(QString::fromLatin1(texto));
    if (!partes.hasMatch())
        return {};
    QDateTime quando = QDateTime::fromString(partes.captured(1), QStringLiteral("yyyyMMddHHmmss"));
    // The 14 digits are read as UTC and then moved by the offset: 10:00 at "-03'00'" becomes 13:00
    // UTC.
    quando.setTimeSpec(Qt::UTC);
    if (!partes.captured(2).isEmpty()) {
        const int deslocamento = (partes.captured(3).toInt() * 60 + partes.captured(4).toInt()) * 60;
        quando = quando.addSecs(partes.captured(2) == QLatin1String("-") ? deslocamento : -deslocamento);
    }
    return quando;
}

} // namespace

QString TextoDaMarca(const TDadosCertificado& titular, const QDateTime& quando)
{
    const QString data = quando.toLocalTime().toString(QStringLiteral("dd/MM/yyyy HH:mm"));
    // A certificate without a CNPJ leaves out the parenthesis.
    if (titular.cnpj.isEmpty())
        return QStringLiteral("Assinado digitalmente por %1 em %2").arg(titular.titular, data);
    return QStringLiteral("Assinado digitalmente por %1 (CNPJ %2) em %3")
        .arg(titular.titular, Formatar_CPF_CNPJ(titular.cnpj), data);
}

QByteArray AtualizacaoAssinada(const QByteArray& pdf, const TCredencial& credencial, const QDateTime& quando,
                               const TLugarDaMarca& lugar)
{
    // Opening the document reads only its cross-reference tables and trailer, and every failure
    // after this point is a refusal with no bytes written.
    const TDocumentoPdf documento(pdf);
    const std::optional<TReferencia> raiz = Referencia(Valor(documento.Trailer(), "/Root"));
    if (!raiz || documento.Tamanho() <= 0)
        Recusar("o final do arquivo não indica o catálogo");
    TDicionario catalogo = LerDicionario(documento.Objeto(raiz->numero));
    TPaginaPdf pagina = UltimaPagina(documento, catalogo);

    // New objects take numbers from the old /Size upwards: with /Size 40, the signature is 40, the
    // field 41, the appearance 42 and a new form 43.
    int proximo = documento.Tamanho();
    const int assinatura = proximo++;
    const int campo = proximo++;
    const int aparencia = proximo++;
    TAtualizacao atualizacao(pdf);

    // The form: a new one, or the one an earlier signature made.
    const QByteArray formAtual = Valor(catalogo, "/AcroForm");
    const std::optional<TReferencia> refForm = Referencia(formAtual);
    // An /AcroForm that is a reference is rewritten under its own number; one written inline gets
    // a new number and the catalog then refers to it.
    TDicionario form = formAtual.isEmpty() ? TDicionario{} : LerDicionario(documento.Resolver(formAtual));
    std::vector<QByteArray> campos =
        Valor(form, "/Fields").isEmpty() ? std::vector<QByteArray>{} : ItensDoArray(documento.Resolver(Valor(form, "/Fields")));
    // The field is added to the form's /Fields list after any earlier signatures' fields.
    campos.push_back(Ref(campo));
    Definir(form, "/Fields", Array(campos));
    Definir(form, "/SigFlags", "3");
    const int numeroForm = refForm ? refForm->numero : proximo++;
    atualizacao.Objeto(numeroForm, refForm ? refForm->geracao : 0, Escrever(form));
    Definir(catalogo, "/AcroForm", Ref(numeroForm, refForm ? refForm->geracao : 0));
    // A PAdES signature is a PDF 2.0 feature that readers of 1.7 know by
    // this extension.
    if (Valor(catalogo, "/Version").isEmpty())
        Definir(catalogo, "/Version", "/1.7");
    if (Valor(catalogo, "/Extensions").isEmpty())
        Definir(catalogo, "/Extensions", "<< /ESIC << /BaseVersion /1.7 /ExtensionLevel 2 >> >>");
    // The catalog is written again under its own number; the newest cross-reference section makes
    // this copy the one readers use.
    atualizacao.Objeto(raiz->numero, raiz->geracao, Escrever(catalogo));

    const QByteArray anotacoes = Valor(pagina.dicionario, "/Annots");
    const std::optional<TReferencia> refAnotacoes = Referencia(anotacoes);
    std::vector<QByteArray> widgets =
        anotacoes.isEmpty() ? std::vector<QByteArray>{} : ItensDoArray(documento.Resolver(anotacoes));
    widgets.push_back(Ref(campo));
    // When /Annots is a reference, only that array is replaced and the page dictionary stays as it
    // was.
    if (refAnotacoes) {
        atualizacao.Objeto(refAnotacoes->numero, refAnotacoes->geracao, Array(widgets));
    } else {
        Definir(pagina.dicionario, "/Annots", Array(widgets));
        atualizacao.Objeto(pagina.ref.numero, pagina.ref.geracao, Escrever(pagina.dicionario));
    }

    const TMarca marca = Marca(TextoDaMarca(credencial.Dados(), quando), pagina, lugar);
    // The appearance is the mark's content stream with its own Helvetica font in WinAnsiEncoding,
    // matching the Windows-1252 bytes TextoPdf writes.
    atualizacao.Objeto(aparencia, 0,
                       "<< /Type /XObject /Subtype /Form /BBox [0 0 " + Numero(marca.pontos.width()) + ' '
                           + Numero(marca.pontos.height())
                           + "] /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica"
                             " /Encoding /WinAnsiEncoding >> >> >> /Length "
                           + QByteArray::number(marca.conteudo.size()) + " >>\nstream\n" + marca.conteudo
                           + "\nendstream");
    // The field is its own widget, on the last page, and its name counts the form's fields, so the
    // first signature is "Assinatura 1".
    atualizacao.Objeto(campo, 0,
                       "<< /Type /Annot /Subtype /Widget /FT /Sig /T "
                           + TextoPdf(QStringLiteral("Assinatura %1").arg(campos.size())) + " /V " + Ref(assinatura)
                           + " /F 132 /P " + Ref(pagina.ref.numero, pagina.ref.geracao) + " /Rect ["
                           + Numero(marca.pontos.left()) + ' ' + Numero(marca.pontos.top()) + ' '
                           + Numero(marca.pontos.right()) + ' ' + Numero(marca.pontos.bottom()) + "] /AP << /N "
                           + Ref(aparencia) + " >> >>");
    // The reserved text is twice the signature's bytes in hexadecimal zeros, between '<' and '>'.
    const QByteArray contents = "/Contents <" + QByteArray(kBytesDaAssinatura * 2, '0') + '>';
    atualizacao.Objeto(assinatura, 0,
                       "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /ETSI.CAdES.detached /ByteRange "
                           + kAreaDoIntervalo + "\n" + contents + "\n/M " + DataPdf(quando) + " /Name "
                           + TextoPdf(credencial.Dados().titular) + " >>");

    // proximo is now one past the last new number, which makes it the new /Size.
    QByteArray atualizada = atualizacao.Concluir(documento.Trailer(), documento.Xref(), proximo);

    // The signature covers every byte but its own hexadecimal text.
    const qsizetype inicio = atualizada.indexOf(contents) + qsizetype(std::strlen("/Contents "));
    // fim is just after '>': 2 x 16384 digits plus the two angle brackets.
    const qsizetype fim = inicio + kBytesDaAssinatura * 2 + 2;
    // The placeholder searched for is the one just before /Contents, in the signature's own
    // dictionary.
    const qsizetype intervalo = atualizada.lastIndexOf(kAreaDoIntervalo, inicio);
    // The ranges count the original bytes: [0, bytes before '<', position after '>', bytes from
    // there to the end of the file].
    const QByteArray numeros = "[0 " + QByteArray::number(pdf.size() + inicio) + ' ' + QByteArray::number(pdf.size() + fim)
                               + ' ' + QByteArray::number(atualizada.size() - fim) + ']';
    // Padding with spaces to the placeholder's width leaves every offset already written in the
    // xref where it was.
    atualizada.replace(intervalo, kAreaDoIntervalo.size(), numeros.leftJustified(kAreaDoIntervalo.size(), ' '));

    const QByteArrayView parte = atualizada;
    // The three pieces are the original PDF, the update up to '<' and the update from '>' on; the
    // /ByteRange is signed with its final numbers.
    const QByteArray cms = AssinarDestacado(credencial, {pdf, parte.first(inicio), parte.sliced(fim)},
                                            THoraDaAssinatura::NoDocumento);
    if (cms.size() > kBytesDaAssinatura)
        throw Exception(QStringLiteral("A assinatura deste certificado não cabe no espaço reservado no PDF."));
    const QByteArray hexa = cms.toHex();
    // Written after '<'; a shorter signature leaves trailing zeros, and the text's length stays
    // the same.
    atualizada.replace(inicio + 1, hexa.size(), hexa);
    return atualizada;
}

QByteArray AssinarPdf(const QByteArray& pdf, const TCredencial& credencial, const QDateTime& quando,
                      const TLugarDaMarca& lugar)
{
    // The original bytes come first, unchanged, with the update appended.
    return pdf + AtualizacaoAssinada(pdf, credencial, quando, lugar);
}

TVerificacaoCms VerificarPdf(QIODevice& pdf)
{
    TVerificacaoCms resultado;
    // The last /ByteRange in the file is the one checked, which belongs to the newest signature.
    const qint64 onde = UltimoIntervalo(pdf);
    if (onde < 0) {
        resultado.problema = QStringLiteral("O PDF não está assinado.");
        return resultado;
    }
    qint64 intervalos[4] = {-1, -1, -1, -1};
    try {
        const QByteArray depois = LerTrecho(pdf, onde, kDepoisDoIntervalo);
        TLexico lexico(depois, qsizetype(std::strlen("/ByteRange")));
        // Any error while reading the array is swallowed and leaves the four numbers at -1, which
        // the test below rejects.
        const std::vector<QByteArray> numeros = ItensDoArray(lexico.Valor());
        for (size_t i = 0; i < 4 && numeros.size() == 4; ++i)
            intervalos[i] = TLexico(numeros[i], 0).Inteiro();
    } catch (const Exception&) {
    }
    const qint64 inicio = intervalos[1];
    const qint64 fim = intervalos[2];
    // The ranges must start at 0, leave room for at least the two brackets, hold no more than
    // kMaiorTextoDaAssinatura and end inside the file.
    const bool cabe = intervalos[0] == 0 && inicio > 0 && fim > inicio + 1 && fim - inicio <= kMaiorTextoDaAssinatura
                      && intervalos[3] >= 0 && fim + intervalos[3] <= pdf.size();
    const QByteArray texto = cabe ? LerTrecho(pdf, inicio, fim - inicio) : QByteArray();
    if (texto.size() != fim - inicio || !texto.startsWith('<') || !texto.endsWith('>')) {
        resultado.problema = QStringLiteral("A assinatura do PDF não pôde ser lida.");
        return resultado;
    }
    // The brackets are removed, and fromHex decodes the digits with any trailing zero padding
    // included.
    const QByteArray der = QByteArray::fromHex(texto.sliced(1, texto.size() - 2));
    // Only the two ranges are hashed, so the signature's own text is never part of what is
    // checked.
    resultado = VerificarDestacado(der, pdf, {{0, inicio}, {fim, intervalos[3]}});
    const QByteArray seguinte = LerTrecho(pdf, fim, kAteADataDoPdf + kTextoDaDataPdf);
    const qsizetype m = seguinte.indexOf("/M ");
    // The date is taken only when "/M " begins within kAteADataDoPdf bytes after the signature's
    // text.
    if (m >= 0 && m < kAteADataDoPdf)
        resultado.quando = LerDataPdf(QByteArrayView(seguinte).sliced(m, std::min<qsizetype>(kTextoDaDataPdf, seguinte.size() - m)));
    // Ranges that stop before the end of the file mean bytes were added after signing, even when
    // the signature itself checks out.
    if (resultado.intacta && fim + intervalos[3] != pdf.size()) {
        resultado.intacta = false;
        resultado.problema = QStringLiteral("O PDF foi alterado depois de assinado.");
    }
    return resultado;
}

TVerificacaoCms VerificarPdf(const QByteArray& pdf)
{
    // Reading from memory goes through the same code as reading from a file or another device.
    QBuffer memoria;
    memoria.setData(pdf);
    memoria.open(QIODevice::ReadOnly);
    return VerificarPdf(memoria);
}
