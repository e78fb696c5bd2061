// The token's key reaches CMS as an RSA key whose private operation is the
// token's C_Sign: the RSA method API is deprecated in OpenSSL 3 but is the
// one way to give CMS a key that lives elsewhere without an engine, and an
// engine logs in when it sees fit (again, or not at all when the process is
// already logged in), where the PIN must be checked exactly once.
#define OPENSSL_SUPPRESS_DEPRECATED

#include "TSessaoToken.h"

#include "Errors.h"
#include "TSenha.h"
#include "TTokens.h"

#include <p11-kit/p11-kit.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace {

QString Motivo(CK_RV resposta)
{
    switch (resposta) {
    case CKR_PIN_INCORRECT:
        return QStringLiteral("O PIN do token está errado.");
    case CKR_PIN_LOCKED:
        return QStringLiteral("O PIN do token está bloqueado: desbloqueie-o com o programa do fabricante.");
    case CKR_PIN_LEN_RANGE:
        return QStringLiteral("O PIN tem um tamanho que o token não aceita.");
    case CKR_TOKEN_NOT_PRESENT:
    case CKR_DEVICE_REMOVED:
    case CKR_SESSION_HANDLE_INVALID:
    case CKR_SESSION_CLOSED:
        return QStringLiteral("O token foi retirado.");
    default:
        return QStringLiteral("O token recusou a operação (código %1).").arg(resposta, 0, 16);
    }
}

[[noreturn]] void Falhar(CK_RV resposta)
{
    throw Exception(Motivo(resposta));
}

int IndiceDaSessao()
{
    static const int indice = RSA_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return indice;
}

} // namespace

struct TSessaoToken::Dados {
    CK_FUNCTION_LIST** modulos = nullptr;
    CK_FUNCTION_LIST* modulo = nullptr;
    CK_SESSION_HANDLE sessao = 0;
    bool logado = false;
    CK_OBJECT_HANDLE chavePrivada = 0;
    RSA_METHOD* metodo = nullptr;
    EVP_PKEY* chave = nullptr;

    ~Dados()
    {
        EVP_PKEY_free(chave);
        RSA_meth_free(metodo);
        if (logado)
            modulo->C_Logout(sessao);
        if (modulo)
            modulo->C_CloseSession(sessao);
        if (modulos)
            p11_kit_modules_finalize_and_release(modulos);
    }

    // Padded as RSA PKCS#1 v1.5 wants it, the DigestInfo goes to the token
    // as it is: CKM_RSA_PKCS pads and signs.
    static int Assinar(int tamanho, const unsigned char* de, unsigned char* para, RSA* rsa, int preenchimento)
    {
        auto* dados = static_cast<Dados*>(RSA_get_ex_data(rsa, IndiceDaSessao()));
        if (!dados || preenchimento != RSA_PKCS1_PADDING)
            return -1;
        CK_MECHANISM mecanismo{CKM_RSA_PKCS, nullptr, 0};
        CK_ULONG assinatura = static_cast<CK_ULONG>(RSA_size(rsa));
        CK_RV resposta = dados->modulo->C_SignInit(dados->sessao, &mecanismo, dados->chavePrivada);
        if (resposta == CKR_OK)
            resposta = dados->modulo->C_Sign(dados->sessao, const_cast<unsigned char*>(de), static_cast<CK_ULONG>(tamanho),
                                             para, &assinatura);
        if (resposta != CKR_OK) {
            ERR_raise_data(ERR_LIB_USER, ERR_R_OPERATION_FAIL, "%s", Motivo(resposta).toUtf8().constData());
            return -1;
        }
        return static_cast<int>(assinatura);
    }

    void Abrir(const TCertificadoNoToken& certificado)
    {
        modulos = p11_kit_modules_load_and_initialize(0);
        if (!modulos)
            throw Exception(QStringLiteral("Os módulos PKCS#11 do sistema não puderam ser carregados."));
        for (CK_FUNCTION_LIST** candidato = modulos; *candidato && !modulo; ++candidato) {
            CK_SLOT_ID encaixes[64];
            CK_ULONG quantos = 64;
            if ((*candidato)->C_GetSlotList(CK_TRUE, encaixes, &quantos) != CKR_OK)
                continue;
            for (CK_ULONG i = 0; i < quantos; ++i) {
                CK_TOKEN_INFO info{};
                if ((*candidato)->C_GetTokenInfo(encaixes[i], &info) != CKR_OK
                    || QString::fromUtf8(reinterpret_cast<const char*>(info.label), sizeof info.label).trimmed()
                           != certificado.token)
                    continue;
                const CK_RV resposta =
                    (*candidato)->C_OpenSession(encaixes[i], CKF_SERIAL_SESSION, nullptr, nullptr, &sessao);
                if (resposta != CKR_OK)
                    Falhar(resposta);
                modulo = *candidato;
                break;
            }
        }
        if (!modulo)
            throw Exception(QStringLiteral("O token %1 não está conectado.").arg(certificado.token));
    }

    // One login: the token counts every wrong PIN, and only the user's
    // attempts may count. A login left by another window of this program
    // is ended first, so that this PIN is checked.
    void Entrar(const TSenha& pin)
    {
        auto* texto = reinterpret_cast<CK_UTF8CHAR*>(const_cast<char*>(pin.Texto()));
        CK_RV resposta = modulo->C_Login(sessao, CKU_USER, texto, static_cast<CK_ULONG>(pin.Tamanho()));
        if (resposta == CKR_USER_ALREADY_LOGGED_IN && modulo->C_Logout(sessao) == CKR_OK)
            resposta = modulo->C_Login(sessao, CKU_USER, texto, static_cast<CK_ULONG>(pin.Tamanho()));
        if (resposta != CKR_OK)
            Falhar(resposta);
        logado = true;
    }

    void AcharChave(const TCertificadoNoToken& certificado)
    {
        CK_OBJECT_CLASS classe = CKO_PRIVATE_KEY;
        QByteArray id = certificado.id;
        CK_ATTRIBUTE modelo[] = {{CKA_CLASS, &classe, sizeof classe},
                                 {CKA_ID, id.data(), static_cast<CK_ULONG>(id.size())}};
        CK_ULONG achados = 0;
        CK_RV resposta = modulo->C_FindObjectsInit(sessao, modelo, 2);
        if (resposta == CKR_OK) {
            resposta = modulo->C_FindObjects(sessao, &chavePrivada, 1, &achados);
            modulo->C_FindObjectsFinal(sessao);
        }
        if (resposta != CKR_OK)
            Falhar(resposta);
        if (achados == 0)
            throw Exception(QStringLiteral("O token não tem a chave privada deste certificado."));
    }

    void CriarChave(const TCertificadoNoToken& certificado)
    {
        const auto* cursor = reinterpret_cast<const unsigned char*>(certificado.der.constData());
        const std::unique_ptr<X509, decltype(&X509_free)> x509(
            d2i_X509(nullptr, &cursor, static_cast<long>(certificado.der.size())), &X509_free);
        RSA* rsa = x509 ? EVP_PKEY_get1_RSA(X509_get0_pubkey(x509.get())) : nullptr;
        ERR_clear_error();
        if (!rsa)
            throw Exception(QStringLiteral("A chave deste certificado não é RSA: o programa assina só com chaves RSA."));
        metodo = RSA_meth_dup(RSA_get_default_method());
        RSA_meth_set1_name(metodo, "Proposta: token PKCS#11");
        RSA_meth_set_priv_enc(metodo, &Dados::Assinar);
        // The method goes in before the key is wrapped: OpenSSL then sees a
        // key of its own kind and signs through the method.
        RSA_set_method(rsa, metodo);
        RSA_set_ex_data(rsa, IndiceDaSessao(), this);
        chave = EVP_PKEY_new();
        EVP_PKEY_assign_RSA(chave, rsa);
    }
};

TSessaoToken::TSessaoToken(const TCertificadoNoToken& certificado, const TSenha& pin) : d_(std::make_unique<Dados>())
{
    d_->Abrir(certificado);
    d_->Entrar(pin);
    d_->AcharChave(certificado);
    d_->CriarChave(certificado);
}

TSessaoToken::~TSessaoToken() = default;

evp_pkey_st* TSessaoToken::Chave() const
{
    return d_->chave;
}
