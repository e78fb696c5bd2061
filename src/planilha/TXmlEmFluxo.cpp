/*
 * Reads a spreadsheet part's XML as a pull parser over a growing byte buffer. buffer_ holds the
 * unread window pos_..fim_, which Encher compacts, enlarges and refills from the device (turning
 * UTF-16 into UTF-8), and Garantir calls Encher until enough bytes are at hand. Proxima passes
 * over text, comments, processing instructions and CDATA to the next tag, which LerMarcacao
 * parses; the qualified names of open elements are kept in abertos_, with their offsets in
 * inicios_. Attributes are offsets into the buffer, so they hold only until the next read compacts
 * it. Texto and Pular are meant for use right after Proxima returns Inicio.
 */
#include "TXmlEmFluxo.h"

#include "Errors.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The read size once the buffer has grown, and the largest capacity reached by doubling for the
// part's size alone.
constexpr size_t kPedaco = 256 * 1024;
// Most parts are small: they never need more.
constexpr size_t kPrimeiroPedaco = 16 * 1024;
// No tag of a spreadsheet comes near this; the buffer never grows beyond it.
constexpr size_t kMaiorMarcacao = 16 * 1024 * 1024;
// The deepest nesting of open elements before the part is refused.
constexpr size_t kMaiorProfundidade = 256;
// "&#x0010FFFF;" and a little more.
constexpr size_t kMaiorEntidade = 16;

bool Espaco(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool InicioDeNome(unsigned char c)
{
    // Bytes from 0x80 up are let through as parts of UTF-8 characters, not checked one by one.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
}

bool ParteDeNome(unsigned char c)
{
    return InicioDeNome(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// The bytes a run of an element's text stops at: markup, entities, line
// ends to normalise and characters XML does not allow.
constexpr std::array<bool, 256> kEspeciais = [] {
    std::array<bool, 256> especiais{};
    // Tab and line feed belong to text runs. A carriage return stops a run so it can be
    // normalised, and any other control byte stops one so it can be refused.
    for (int c = 0; c < 0x20; ++c)
        especiais[static_cast<size_t>(c)] = c != '\t' && c != '\n';
    especiais['<'] = especiais['&'] = true;
    return especiais;
}();

bool CaracterXml(char32_t c)
{
    // The characters XML 1.0 allows: tab, the two line-end characters, and the ranges that leave
    // out surrogates, 0xFFFE and 0xFFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

void AcrescentarUtf8(std::string& texto, char32_t c)
{
    // Encodes a code point in one to four bytes; 0xE9 becomes 0xC3 0xA9, that is 0xC0 | 3 and then
    // 0x80 | 0x29.
    if (c < 0x80) {
        texto += static_cast<char>(c);
    } else if (c < 0x800) {
        texto += static_cast<char>(0xC0 | (c >> 6));
        texto += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        texto += static_cast<char>(0xE0 | (c >> 12));
        texto += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        texto += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        texto += static_cast<char>(0xF0 | (c >> 18));
        texto += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        texto += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        texto += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The reference at `p` ("&amp;", "&#233;", "&#xE9;"): its length and the
// character it stands for; 0 when it is none of the five entities XML
// declares nor a character XML allows.
size_t Entidade(const char* p, const char* fim, char32_t& caracter)
{
    const size_t disponivel = static_cast<size_t>(fim - p);
    // The ';' must come within the first kMaiorEntidade bytes, and within what remains before fim.
    const auto* pontoEVirgula = static_cast<const char*>(std::memchr(p, ';', std::min(disponivel, kMaiorEntidade)));
    if (!pontoEVirgula)
        return 0;
    const std::string_view nome(p + 1, static_cast<size_t>(pontoEVirgula - p - 1));
    static constexpr std::pair<std::string_view, char> kDeclaradas[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    caracter = 0;
    for (const auto& [declarada, valor] : kDeclaradas) {
        if (nome == declarada)
            caracter = static_cast<unsigned char>(valor);
    }
    // Only a lowercase x marks hexadecimal, as in XML. Example: "&#xE9;" gives nome "#xE9", the
    // value 14 * 16 + 9 = 233, and a length of 4 + 2 = 6.
    if (!caracter && nome.size() >= 2 && nome[0] == '#') {
        const bool hexa = nome[1] == 'x';
        const std::string_view digitos = nome.substr(hexa ? 2 : 1);
        for (const char d : digitos) {
            int valor = -1;
            if (d >= '0' && d <= '9')
                valor = d - '0';
            else if (hexa && d >= 'a' && d <= 'f')
                valor = d - 'a' + 10;
            else if (hexa && d >= 'A' && d <= 'F')
                valor = d - 'A' + 10;
            // Stopping once the value passes 0x10FFFF, before the next multiply, keeps it within
            // char32_t for any number of digits.
            if (valor < 0 || caracter > 0x10FFFF)
                return 0;
            caracter = caracter * (hexa ? 16 : 10) + static_cast<char32_t>(valor);
        }
        // "&#;" and "&#x;" have no digits, and "&#0;" ends as 0, which CaracterXml rejects.
        if (digitos.empty() || !CaracterXml(caracter))
            return 0;
    }
    // By this point a 0 means an unknown name. "&amp;" gives 3 + 2 = 5.
    return caracter ? nome.size() + 2 : 0;
}

} // namespace

void XlsxInvalido()
{
    throw Exception(QStringLiteral("O arquivo não é uma planilha XLSX válida."));
}

// The buffer is not cleared: only what was read into it is looked at.
TXmlEmFluxo::TXmlEmFluxo(QIODevice& origem)
    : origem_(origem), buffer_(std::make_unique_for_overwrite<char[]>(kPrimeiroPedaco)), capacidade_(kPrimeiroPedaco)
{
    const QByteArray marca = origem_.peek(3);
    // A UTF-8 byte order mark is skipped because Proxima refuses anything but white space before
    // the root. A UTF-16 mark is left for the decoder to read.
    if (marca.startsWith("\xEF\xBB\xBF"))
        origem_.skip(3);
    else if (marca.startsWith("\xFF\xFE") || marca.startsWith("\xFE\xFF"))
        utf16_.emplace(QStringDecoder::Utf16);   // the mark tells the byte order
}

bool TXmlEmFluxo::Garantir(size_t bytes)
{
    // Reads until at least `bytes` unread bytes are buffered. Returns false when the part ends
    // first, keeping whatever there is.
    while (fim_ - pos_ < bytes) {
        if (!Encher())
            return false;
    }
    return true;
}

// Reads more of the part after what is left of the buffer.
bool TXmlEmFluxo::Encher()
{
    if (esgotado_)
        return false;
    // Moves the unread bytes to the start, so pos_ becomes 0 and offsets taken before this call no
    // longer point at the same bytes.
    if (pos_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + pos_, fim_ - pos_);
        fim_ -= pos_;
        pos_ = 0;
    }
    // A part that gave more than the buffer holds is read kPedaco at a time;
    // a tag longer than that makes room for itself.
    if (capacidade_ - fim_ < std::min(capacidade_, kPedaco) / 2 || (capacidade_ < kPedaco && lidos_ >= capacidade_)) {
        if (capacidade_ >= kMaiorMarcacao)
            XlsxInvalido();
        auto maior = std::make_unique_for_overwrite<char[]>(capacidade_ * 2);
        std::memcpy(maior.get(), buffer_.get(), fim_);
        buffer_ = std::move(maior);
        capacidade_ *= 2;
    }
    if (!utf16_) {
        const qint64 lidos = origem_.read(buffer_.get() + fim_, static_cast<qint64>(capacidade_ - fim_));
        // A read error is reported as an invalid file. Reading 0 bytes marks the part exhausted,
        // and every later call then returns false at once.
        if (lidos < 0)
            XlsxInvalido();
        fim_ += static_cast<size_t>(lidos);
        lidos_ += static_cast<size_t>(lidos);
        esgotado_ = lidos == 0;
        return !esgotado_;
    }
    // UTF-16 goes on as UTF-8; half the room, as a unit takes up to three
    // bytes in UTF-8.
    for (;;) {
        // Example: 1000 free bytes read 500 bytes, which are 250 UTF-16 units and at most 750
        // UTF-8 bytes. A read that decodes to nothing, such as a lone byte or the byte order mark
        // alone, loops for more.
        const QByteArray lidos = origem_.read(static_cast<qint64>((capacidade_ - fim_) / 2));
        if (lidos.isEmpty()) {
            esgotado_ = true;
            return false;
        }
        const QByteArray utf8 = QString((*utf16_)(lidos)).toUtf8();
        std::memcpy(buffer_.get() + fim_, utf8.constData(), static_cast<size_t>(utf8.size()));
        fim_ += static_cast<size_t>(utf8.size());
        lidos_ += static_cast<size_t>(utf8.size());
        if (!utf8.isEmpty())
            return true;
    }
}

TXmlEmFluxo::Marca TXmlEmFluxo::Proxima()
{
    // The end of an empty element whose start tag Proxima returned last time; it is popped without
    // reading.
    if (vazioPendente_) {
        vazioPendente_ = false;
        abertos_.resize(inicios_.back());
        inicios_.pop_back();
        return marca_ = Marca::Fim;
    }
    for (;;) {
        // The text up to the next tag.
        for (;;) {
            if (pos_ == fim_ && !Encher()) {
                // The part may end only after the root element has been read and closed.
                if (!inicios_.empty() || !raizLida_)
                    XlsxInvalido();
                return marca_ = Marca::FimDoDocumento;
            }
            const char* dados = buffer_.get();
            const auto* menor = static_cast<const char*>(std::memchr(dados + pos_, '<', fim_ - pos_));
            const char* ate = menor ? menor : dados + fim_;
            // Outside the root, only white space may stand between tags.
            if (inicios_.empty()) {
                for (const char* c = dados + pos_; c < ate; ++c) {
                    if (!Espaco(*c))
                        XlsxInvalido();
                }
            } else if (const auto* e = static_cast<const char*>(std::memchr(dados + pos_, '&', static_cast<size_t>(ate - dados) - pos_))) {
                pos_ = static_cast<size_t>(e - dados);
                LerEntidade(nullptr);
                continue;
            }
            pos_ = static_cast<size_t>(ate - dados);
            if (menor)
                break;
        }
        // Views are taken from buffer_ again after each Garantir, because Encher may move or
        // replace it.
        if (!Garantir(2))
            XlsxInvalido();
        bool excedeu = false;
        const std::string_view adiante(buffer_.get() + pos_, fim_ - pos_);
        if (adiante[1] == '?') {
            pos_ += 2;
            PassarAte("?>", nullptr, 0, excedeu);
        } else if (adiante[1] != '!') {
            LerMarcacao();
            return marca_;
        } else if (Garantir(4) && std::string_view(buffer_.get() + pos_, 4) == "<!--") {
            pos_ += 4;
            PassarAte("-->", nullptr, 0, excedeu);
        } else if (!inicios_.empty() && Garantir(9) && std::string_view(buffer_.get() + pos_, 9) == "<![CDATA[") {
            pos_ += 9;
            PassarAte("]]>", nullptr, 0, excedeu);
        } else {
            XlsxInvalido();
        }
    }
}

QByteArrayView TXmlEmFluxo::Nome() const
{
    // "x:row" gives "row".
    const size_t doisPontos = nome_.find(':');
    return doisPontos == std::string::npos ? QByteArrayView(nome_) : QByteArrayView(nome_).sliced(static_cast<qsizetype>(doisPontos) + 1);
}

std::optional<std::string_view> TXmlEmFluxo::Atributo(QByteArrayView nome)
{
    for (const auto& [nomeAtributo, valor] : atributos_) {
        if (QByteArrayView(Trecho(nomeAtributo)) != nome)
            continue;
        const std::string_view bruto = Trecho(valor);
        // A value with no entity, tab or line end is returned straight from the buffer.
        if (bruto.find_first_of("&\t\n\r") == std::string_view::npos)
            return bruto;
        // Normalised as XML reads attribute values: entities are decoded, "\r\n" is kept as its
        // "\n", and each tab, line feed or carriage return becomes a space, so "a&amp;b\r\nc"
        // becomes "a&b c". LerMarcacao already checked every entity, so Entidade here never
        // returns 0.
        valor_.clear();
        for (size_t i = 0; i < bruto.size(); ++i) {
            char32_t caracter = 0;
            if (bruto[i] == '&') {
                i += Entidade(bruto.data() + i, bruto.data() + bruto.size(), caracter) - 1;
                AcrescentarUtf8(valor_, caracter);
            } else if (bruto[i] == '\r' && i + 1 < bruto.size() && bruto[i + 1] == '\n') {
            } else {
                valor_ += Espaco(bruto[i]) ? ' ' : bruto[i];
            }
        }
        return valor_;
    }
    return std::nullopt;
}

// A start or an end tag at pos_, whole.
void TXmlEmFluxo::LerMarcacao()
{
    // Its end is the first ">" outside the quotes of a value.
    size_t comprimento = 1;
    // Scans to the first '>' outside quotes, reading more as needed. A '<' anywhere inside is
    // refused, quotes included, since XML allows it in no attribute value.
    for (char aspas = 0;; ++comprimento) {
        if (pos_ + comprimento == fim_ && !Encher())
            XlsxInvalido();
        const char c = buffer_[pos_ + comprimento];
        if (c == '<')
            XlsxInvalido();
        if (aspas)
            aspas = c == aspas ? 0 : aspas;
        else if (c == '"' || c == '\'')
            aspas = c;
        else if (c == '>')
            break;
    }
    // Every offset below is taken after the whole tag is buffered, and nothing is read again
    // before the tag is done, so the offsets stay valid.
    const char* d = buffer_.get();
    const size_t fimMarcacao = pos_ + comprimento;
    size_t p = pos_ + 1;
    const bool fecha = d[p] == '/';
    if (fecha)
        ++p;
    const size_t inicioNome = p;
    if (p == fimMarcacao || !InicioDeNome(static_cast<unsigned char>(d[p])))
        XlsxInvalido();
    while (p < fimMarcacao && ParteDeNome(static_cast<unsigned char>(d[p])))
        ++p;
    nome_.assign(d + inicioNome, p - inicioNome);
    // A prefix needs a name on both sides of a single colon, so "x:" and "a:b:c" are refused.
    const size_t doisPontos = nome_.find(':');
    if (doisPontos != std::string::npos
        && (doisPontos == 0 || doisPontos + 1 == nome_.size() || nome_.find(':', doisPontos + 1) != std::string::npos))
        XlsxInvalido();

    if (fecha) {
        while (p < fimMarcacao && Espaco(d[p]))
            ++p;
        // An end tag may close only the innermost open element. Example: with abertos_
        // "worksheetsheetDatarow" and inicios_ {0, 9, 18}, "</row>" matches the substring from 18,
        // and abertos_ is cut back to "worksheetsheetData".
        if (p != fimMarcacao || inicios_.empty() || std::string_view(abertos_).substr(inicios_.back()) != nome_)
            XlsxInvalido();
        abertos_.resize(inicios_.back());
        inicios_.pop_back();
        pos_ = fimMarcacao + 1;
        marca_ = Marca::Fim;
        return;
    }

    atributos_.clear();
    bool vazio = false;
    for (;;) {
        const size_t antes = p;
        while (p < fimMarcacao && Espaco(d[p]))
            ++p;
        if (p == fimMarcacao)
            break;
        // "/" is allowed only right before ">", where it makes the element empty.
        if (d[p] == '/') {
            if (p + 1 != fimMarcacao)
                XlsxInvalido();
            vazio = true;
            break;
        }
        // Attributes stand apart by white space.
        if (p == antes || !InicioDeNome(static_cast<unsigned char>(d[p])))
            XlsxInvalido();
        const size_t inicioAtributo = p;
        while (p < fimMarcacao && ParteDeNome(static_cast<unsigned char>(d[p])))
            ++p;
        const Intervalo nome{inicioAtributo, p - inicioAtributo};
        while (p < fimMarcacao && Espaco(d[p]))
            ++p;
        if (p == fimMarcacao || d[p] != '=')
            XlsxInvalido();
        ++p;
        while (p < fimMarcacao && Espaco(d[p]))
            ++p;
        if (p == fimMarcacao || (d[p] != '"' && d[p] != '\''))
            XlsxInvalido();
        const char aspas = d[p++];
        const size_t inicioValor = p;
        // The closing quote comes before the tag's end, as it was found.
        for (; d[p] != aspas; ++p) {
            char32_t caracter = 0;
            if (d[p] == '&' && !Entidade(d + p, d + fimMarcacao, caracter))
                XlsxInvalido();
        }
        // Offsets into buffer_, which Atributo reads through Trecho.
        atributos_.push_back({nome, {inicioValor, p - inicioValor}});
        ++p;
    }
    // A second root element, or nesting deeper than kMaiorProfundidade, is refused.
    if ((inicios_.empty() && raizLida_) || inicios_.size() >= kMaiorProfundidade)
        XlsxInvalido();
    raizLida_ = true;
    inicios_.push_back(abertos_.size());
    abertos_ += nome_;
    // An empty element reports Inicio now and its Fim on the next Proxima or Texto.
    vazioPendente_ = vazio;
    pos_ = fimMarcacao + 1;
    marca_ = Marca::Inicio;
}

// Goes past `fim`, appending what comes before it to `texto` when given,
// unless that would take it beyond `maximo`.
void TXmlEmFluxo::PassarAte(std::string_view fim, std::string* texto, size_t maximo, bool& excedeu)
{
    for (;;) {
        // Garantir failing means the part ended before `fim` was found.
        if (!Garantir(fim.size()))
            XlsxInvalido();
        const std::string_view janela(buffer_.get() + pos_, fim_ - pos_);
        const size_t achado = janela.find(fim);
        // When `fim` is not in the window, its last fim.size() - 1 bytes stay unread, since they
        // may begin a `fim` split across two reads; for "-->", two bytes stay.
        const size_t antes = achado == std::string_view::npos ? janela.size() - (fim.size() - 1) : achado;
        if (texto) {
            // Nothing from this window is appended once it would pass maximo, and pos_ is left
            // where it was.
            if (texto->size() + antes > maximo) {
                excedeu = true;
                return;
            }
            texto->append(janela.data(), antes);
        }
        pos_ += antes;
        if (achado != std::string_view::npos) {
            pos_ += fim.size();
            return;
        }
    }
}

void TXmlEmFluxo::LerEntidade(std::string* texto)
{
    // Fewer bytes may be at hand near the end of the part; Entidade searches only up to fim_.
    Garantir(kMaiorEntidade);
    char32_t caracter = 0;
    const size_t comprimento = Entidade(buffer_.get() + pos_, buffer_.get() + fim_, caracter);
    if (!comprimento)
        XlsxInvalido();
    if (texto)
        AcrescentarUtf8(*texto, caracter);
    pos_ += comprimento;
}

bool TXmlEmFluxo::Texto(std::string& texto, size_t maximo)
{
    // An empty element has no text: its pending end is consumed and texto stays as it was.
    if (vazioPendente_) {
        Proxima();
        return true;
    }
    for (;;) {
        if (pos_ == fim_ && !Encher())
            XlsxInvalido();
        const char* d = buffer_.get();
        const auto c = static_cast<unsigned char>(d[pos_]);
        if (!kEspeciais[c]) {
            // Appends the whole run of ordinary bytes at once.
            size_t ate = pos_ + 1;
            while (ate < fim_ && !kEspeciais[static_cast<unsigned char>(d[ate])])
                ++ate;
            texto.append(d + pos_, ate - pos_);
            pos_ = ate;
        } else if (c == '&') {
            LerEntidade(&texto);
        } else if (c == '\r') {
            // Line ends come as "\n", as XML reads them.
            ++pos_;
            texto += '\n';
            if (Garantir(1) && buffer_[pos_] == '\n')
                ++pos_;
        } else if (c != '<' || !Garantir(2)) {
            XlsxInvalido();
        } else if (buffer_[pos_ + 1] == '/') {
            // LerMarcacao reads the end tag and checks that it matches the element.
            LerMarcacao();
            return true;
        } else {
            bool excedeu = false;
            if (buffer_[pos_ + 1] == '?') {
                pos_ += 2;
                PassarAte("?>", nullptr, 0, excedeu);
            } else if (Garantir(4) && std::string_view(buffer_.get() + pos_, 4) == "<!--") {
                pos_ += 4;
                PassarAte("-->", nullptr, 0, excedeu);
            } else if (Garantir(9) && std::string_view(buffer_.get() + pos_, 9) == "<![CDATA[") {
                pos_ += 9;
                const size_t antes = texto.size();
                PassarAte("]]>", &texto, maximo, excedeu);
                // Normalises line ends in the CDATA just appended, in place: "a\r\nb\rc" becomes
                // "a\nb\nc".
                std::string::iterator saida = texto.begin() + static_cast<std::ptrdiff_t>(antes);
                for (auto i = saida; i != texto.end(); ++i) {
                    if (*i == '\r' && i + 1 != texto.end() && i[1] == '\n')
                        continue;
                    *saida++ = *i == '\r' ? '\n' : *i;
                }
                texto.erase(saida, texto.end());
            } else {
                // A child element, or a declaration out of place.
                XlsxInvalido();
            }
            if (excedeu)
                return false;
        }
        // The size is checked after each step, so texto can end past maximo by the last run or
        // entity when false is returned.
        if (texto.size() > maximo)
            return false;
    }
}

void TXmlEmFluxo::Pular()
{
    // The element just opened counts in the depth; the loop ends at the Fim that takes the depth
    // below it. Example: at depth 3 after <row>, a child's start and end move it to 4 and back to
    // 3, and </row> brings it to 2.
    const size_t profundidade = inicios_.size();
    while (Proxima() != Marca::Fim || inicios_.size() >= profundidade) {
    }
}

QString TXmlEmFluxo::Decodificar(std::string_view texto)
{
    // Pure ASCII is identical in Latin-1, which converts faster.
    if (std::all_of(texto.begin(), texto.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return QString::fromLatin1(texto.data(), static_cast<qsizetype>(texto.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decodificado = utf8(QByteArrayView(texto.data(), static_cast<qsizetype>(texto.size())));
    if (utf8.hasError())
        XlsxInvalido();
    return decodificado;
}
