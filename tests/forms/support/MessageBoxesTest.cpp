/*
 * Tests the message-box functions against real QMessageBox windows. The fixture installs a
 * MessageBoxInteraction for the duration of each test. The answers are queued on a zero-time
 * timer, which fires inside the modal loop of the box opened by the call under test. The checks
 * cover the caption, icon, sorted button texts and default button, the value returned for each
 * button, Enter choosing the default, Avisar warning and then throwing EAbort, and long lines that
 * must stay unwrapped.
 */
#include "Errors.h"
#include "MessageBoxes.h"
#include "Messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

class MessageBoxesTest : public testing::Test {
protected:
    // InstallInteractionHandler hands back the handler it replaced, which the destructor puts
    // back.
    MessageBoxesTest() : previous_(InstallInteractionHandler(&boxes_)) {}
    ~MessageBoxesTest() override { InstallInteractionHandler(previous_); }

    // Runs the answer inside the box's own event loop, once it is the modal
    // window.
    static void WhenBoxShows(std::function<void(QMessageBox&)> answer)
    {
        // The call that shows the box blocks in the box's own event loop, so this queued callback
        // runs only once the box is the active modal widget. If none is active, it records a
        // failure and answers nothing.
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no modal message box";
                return;
            }
            answer(*box);
        });
    }

private:
    MessageBoxInteraction boxes_;
    InteractionHandler* previous_;
};

// Sorted so that the comparison does not depend on button layout; "&" marks the accelerator
// letter, for example {"&Não", "&Sim"}.
QStringList ButtonTexts(const QMessageBox& box)
{
    QStringList texts;
    for (const QAbstractButton* button : box.buttons())
        texts << button->text();
    texts.sort();
    return texts;
}

QAbstractButton* ButtonWithText(const QMessageBox& box, const QString& text)
{
    const auto buttons = box.buttons();
    auto found = std::find_if(buttons.begin(), buttons.end(),
                              [&](const QAbstractButton* button) { return button->text() == text; });
    // Gives nullptr when no button has that text; the caller asserts on it before clicking.
    return found == buttons.end() ? nullptr : *found;
}

void PressEnter(QMessageBox& box)
{
    // A key press alone is enough, because a dialog acts on Return at press time through its
    // default button.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&box, &press);
}

// One row of the table-driven test. ask shows a box and returns its result; buttons holds the
// sorted texts; click names the button pressed; expected is what ask must return.
struct BoxCase {
    const char* name;
    std::function<int(const QString&)> ask;
    const char* caption;
    QMessageBox::Icon icon;
    QStringList buttons;
    const char* defaultButton;
    const char* click;
    int expected;
};

TEST_F(MessageBoxesTest, EachFunctionShowsItsBoxAndReturnsTheClickedButton)
{
    // MsgAviso and MsgErro return nothing, so their wrappers return mrOk to fit ask. The
    // confirmation's result is converted to int: 1 for "&Sim" and 0 for "&Não" in the cases below.
    const auto confirmacao = [](const QString& text) { return int(MsgConfirmacao(text)); };
    const auto aviso = [](const QString& text) {
        MsgAviso(text);
        return mrOk;
    };
    const auto erro = [](const QString& text) {
        MsgErro(text);
        return mrOk;
    };
    const QStringList simNao{"&Não", "&Sim"};
    const QStringList simNaoCancelar{"&Não", "&Sim", "Cancelar"};
    // The confirmation defaults to "&Não", while the yes/no/cancel box defaults to "&Sim" and
    // returns a distinct value for each of its three buttons.
    const BoxCase cases[] = {
        {"confirmacao sim", confirmacao, "Confirmação", QMessageBox::Question, simNao, "&Não", "&Sim", 1},
        {"confirmacao nao", confirmacao, "Confirmação", QMessageBox::Question, simNao, "&Não", "&Não", 0},
        {"sim", MsgSimNaoCancelar, "Confirmação", QMessageBox::Question, simNaoCancelar, "&Sim", "&Sim", 6},
        {"nao", MsgSimNaoCancelar, "Confirmação", QMessageBox::Question, simNaoCancelar, "&Sim", "&Não", 7},
        {"cancelar", MsgSimNaoCancelar, "Confirmação", QMessageBox::Question, simNaoCancelar, "&Sim",
         "Cancelar", 2},
        {"aviso", aviso, "Informação", QMessageBox::Information, {"OK"}, "OK", "OK", mrOk},
        {"erro", erro, "Erro", QMessageBox::Critical, {"OK"}, "OK", "OK", mrOk},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        bool answered = false;
        WhenBoxShows([&](QMessageBox& box) {
            answered = true;
            EXPECT_EQ(box.windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(box.text(), QStringLiteral("Gravar a proposta?"));
            EXPECT_EQ(box.icon(), c.icon);
            EXPECT_EQ(ButtonTexts(box), c.buttons);
            ASSERT_NE(box.defaultButton(), nullptr);
            EXPECT_EQ(box.defaultButton()->text(), QString::fromUtf8(c.defaultButton));
            QAbstractButton* button = ButtonWithText(box, QString::fromUtf8(c.click));
            ASSERT_NE(button, nullptr);
            button->click();
        });
        // ask returns only after the queued answer clicks a button; answered then shows that the
        // box really appeared.
        EXPECT_EQ(c.ask(QStringLiteral("Gravar a proposta?")), c.expected);
        EXPECT_TRUE(answered);
    }
}

// Pressing Enter straight away picks the default: false for the confirmation, mrYes for the
// yes/no/cancel box.
TEST_F(MessageBoxesTest, EnterAtOnceChoosesTheDefaultButton)
{
    WhenBoxShows(PressEnter);
    EXPECT_FALSE(MsgConfirmacao(QStringLiteral("Sair sem gravar?")));

    WhenBoxShows(PressEnter);
    EXPECT_EQ(MsgSimNaoCancelar(QStringLiteral("Gravar antes de sair?")), mrYes);
}

// Avisar shows a Warning box titled "Aviso" with only OK, and after it closes it throws EAbort.
TEST_F(MessageBoxesTest, AvisarWarnsThenAbortsSilently)
{
    bool warned = false;
    WhenBoxShows([&](QMessageBox& box) {
        warned = true;
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Aviso"));
        EXPECT_EQ(box.text(), QStringLiteral("Informe o CNPJ."));
        EXPECT_EQ(box.icon(), QMessageBox::Warning);
        EXPECT_EQ(ButtonTexts(box), QStringList{"OK"});
        PressEnter(box);
    });
    EXPECT_THROW(Avisar(QStringLiteral("Informe o CNPJ.")), EAbort);
    EXPECT_TRUE(warned);
}

// The text holds an explicit line break. Each of its two lines must fit the label's content width
// in the label's own font, so the box never wraps a line.
TEST_F(MessageBoxesTest, EveryLineOfATextWrittenInLinesStaysWhole)
{
    const QString texto = QStringLiteral("Para obter os benefícios da lei complementar 123/2006, as certidões obrigatórias\n"
                                         "deverão ser entregues junto com a documentação da licitação.");
    bool shown = false;
    WhenBoxShows([&](QMessageBox& box) {
        shown = true;
        // The label the box shows its text in, found by its object name.
        const auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        ASSERT_NE(label, nullptr);
        for (const QString& line : texto.split(QLatin1Char('\n')))
            EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(line)) << line.toStdString();
        PressEnter(box);
    });
    MsgAviso(texto);
    EXPECT_TRUE(shown);
}

} // namespace
