#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QIODevice;

// Raises "O arquivo não é uma planilha XLSX válida."
[[noreturn]] void XlsxInvalido();

// A strict reader of the XML of a part of a spreadsheet package, for parts
// too large for QXmlStreamReader to go through in good time: the tags in
// order, an element's text when asked for, the rest (text between tags,
// comments, processing instructions) checked and passed over. It reads
// the device in chunks and holds no more than a tag at a time. Whatever is
// not well-formed, and any document type declaration, raises XlsxInvalido.
// The part is UTF-8, or UTF-16 with its byte order mark.
class TXmlEmFluxo {
public:
    enum class Marca { Inicio, Fim, FimDoDocumento };

    explicit TXmlEmFluxo(QIODevice& origem);

    // The next start or end tag; an empty element gives both.
    Marca Proxima();
    // The name of the last tag's element, without its namespace prefix.
    QByteArrayView Nome() const;
    // The value of the last start tag's attribute with this qualified
    // name, entities decoded; valid until the next call.
    std::optional<std::string_view> Atributo(QByteArrayView nome);
    // Right after a start tag: appends the element's text to `texto` and
    // goes through its end tag. False, with part of it read, when the text
    // would make `texto` longer than `maximo` bytes. A child element is not
    // well-formed.
    bool Texto(std::string& texto, size_t maximo);
    // Right after a start tag: goes through the element's end tag.
    void Pular();

    // UTF-8 text read from the part; what is not valid UTF-8 raises
    // XlsxInvalido.
    static QString Decodificar(std::string_view texto);

private:
    struct Intervalo {
        size_t inicio;
        size_t tamanho;
    };

    bool Garantir(size_t bytes);
    bool Encher();
    void LerMarcacao();
    void PassarAte(std::string_view fim, std::string* texto, size_t maximo, bool& excedeu);
    void LerEntidade(std::string* texto);
    void LerCaracter(std::string* texto, bool atributo);
    std::string_view Trecho(Intervalo intervalo) const { return {buffer_.get() + intervalo.inicio, intervalo.tamanho}; }

    QIODevice& origem_;
    std::optional<QStringDecoder> utf16_;
    std::unique_ptr<char[]> buffer_;
    size_t capacidade_;
    size_t pos_ = 0;
    size_t fim_ = 0;
    size_t lidos_ = 0;   // of the whole part
    bool esgotado_ = false;

    // The last tag.
    Marca marca_ = Marca::FimDoDocumento;
    std::string nome_;
    std::vector<std::pair<Intervalo, Intervalo>> atributos_;
    std::string valor_;
    bool vazioPendente_ = false;

    // The qualified names of the open elements, one after the other.
    std::string abertos_;
    std::vector<size_t> inicios_;
    bool raizLida_ = false;
};
