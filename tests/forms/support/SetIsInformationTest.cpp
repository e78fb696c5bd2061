/*
 * Tests SetIsInformation, which turns a control into display-only or back, in a way that depends
 * on the control's kind. Text editors become read-only but stay enabled and clickable, leave the
 * Tab order, and are painted with the Button color. Combos, date editors and check boxes are
 * simply disabled. A radio group stays enabled but its buttons ignore the mouse and leave the Tab
 * order. Any other kind throws an Exception that names the control.
 */
#include "Errors.h"
#include "SetIsInformation.h"
#include "TGrupoOpcoes.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using Factory = std::function<std::unique_ptr<QWidget>()>;

// Each call of the returned factory builds a fresh default control, so every case starts from Qt's
// own defaults.
template <class Control>
Factory Make()
{
    return [] { return std::make_unique<Control>(); };
}

// Reads the application palette for the widget's class rather than the widget's own palette. This
// gives the stock colors that the widget's palette is compared against.
QColor SystemColor(const QWidget& control, QPalette::ColorRole role)
{
    return QApplication::palette(&control).color(role);
}

bool InTabOrder(const QWidget& control)
{
    // Tab order depends on the TabFocus bit alone, so a ClickFocus-only control is out of the Tab
    // order yet still clickable.
    return (control.focusPolicy() & Qt::TabFocus) != 0;
}

TEST(SetIsInformation, TextEditorsBecomeReadOnlyOutOfTheTabOrderAndBack)
{
    const struct {
        const char* name;
        Factory make;
    } cases[] = {
        {"QLineEdit", Make<QLineEdit>()},
        {"QPlainTextEdit", Make<QPlainTextEdit>()},
        {"QTextEdit", Make<QTextEdit>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> editor = c.make();
        // The palette checks can tell the two states apart only if Button and Base differ.
        ASSERT_NE(SystemColor(*editor, QPalette::Button), SystemColor(*editor, QPalette::Base));
        // Disabled beforehand to show that SetIsInformation re-enables text editors, both when
        // setting and when clearing.
        editor->setEnabled(false);

        SetIsInformation(editor.get(), true);
        EXPECT_TRUE(editor->property("readOnly").toBool());
        EXPECT_TRUE(editor->isEnabled());
        EXPECT_FALSE(InTabOrder(*editor));
        // Still focusable by click, so its text can be selected and copied.
        EXPECT_NE(editor->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(editor->palette().color(QPalette::Base), SystemColor(*editor, QPalette::Button));

        SetIsInformation(editor.get(), false);
        EXPECT_FALSE(editor->property("readOnly").toBool());
        EXPECT_TRUE(editor->isEnabled());
        EXPECT_TRUE(InTabOrder(*editor));
        EXPECT_EQ(editor->palette().color(QPalette::Base), SystemColor(*editor, QPalette::Base));
    }
}

TEST(SetIsInformation, CombosDatesAndCheckBoxesAreGreyedOutAndBack)
{
    const struct {
        const char* name;
        Factory make;
    } cases[] = {
        {"QComboBox", Make<QComboBox>()},
        {"editable QComboBox",
         [] {
             auto combo = std::make_unique<QComboBox>();
             combo->setEditable(true);
             return std::unique_ptr<QWidget>(std::move(combo));
         }},
        {"QDateEdit", Make<QDateEdit>()},
        {"QDateTimeEdit", Make<QDateTimeEdit>()},
        {"QCheckBox", Make<QCheckBox>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> control = c.make();
        SetIsInformation(control.get(), true);
        EXPECT_FALSE(control->isEnabled());
        SetIsInformation(control.get(), false);
        EXPECT_TRUE(control->isEnabled());
    }
}

TEST(SetIsInformation, RadioGroupKeepsItsChoiceReadableButClosedToTheUser)
{
    // "&Jurídica" is chosen and the group is disabled beforehand, to show that the call enables
    // the group and keeps the choice visible.
    TGrupoOpcoes rgTipoPessoa(QStringLiteral(" Pessoa "), {QStringLiteral("&Física"), QStringLiteral("&Jurídica")}, 2);
    QRadioButton* fisica = rgTipoPessoa.Item(0);
    QRadioButton* juridica = rgTipoPessoa.Item(1);
    rgTipoPessoa.SetItemIndex(1);
    rgTipoPessoa.setEnabled(false);

    SetIsInformation(&rgTipoPessoa, true);
    EXPECT_TRUE(rgTipoPessoa.isEnabled());
    EXPECT_EQ(rgTipoPessoa.palette().color(QPalette::Window), SystemColor(rgTipoPessoa, QPalette::Button));
    for (QRadioButton* button : {juridica, fisica}) {
        // Mouse clicks pass through the buttons, so the choice cannot change even though the group
        // is drawn enabled.
        EXPECT_TRUE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_FALSE(InTabOrder(*button));
    }

    SetIsInformation(&rgTipoPessoa, false);
    EXPECT_TRUE(rgTipoPessoa.isEnabled());
    EXPECT_EQ(rgTipoPessoa.palette().color(QPalette::Window), SystemColor(rgTipoPessoa, QPalette::Base));
    // One stop for the group, at the chosen option.
    EXPECT_TRUE(InTabOrder(*juridica));
    EXPECT_FALSE(InTabOrder(*fisica));
    for (QRadioButton* button : {juridica, fisica})
        EXPECT_FALSE(button->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// A push button and a spin box are refused. The message is built from each control's object name,
// for example: O controle btnGravar não possui "IsInformation".
TEST(SetIsInformation, OtherControlsAreRefusedByName)
{
    const struct {
        const char* name;
        Factory make;
    } cases[] = {
        {"btnGravar", Make<QPushButton>()},
        {"edtQuantidade", Make<QSpinBox>()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> control = c.make();
        control->setObjectName(QString::fromUtf8(c.name));
        try {
            SetIsInformation(control.get(), true);
            // Reached only if SetIsInformation returned without throwing.
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("O controle %1 não possui \"IsInformation\".")
                                       .arg(QString::fromUtf8(c.name)));
        }
    }
}

} // namespace
