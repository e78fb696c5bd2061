#pragma once

#include "Errors.h"

#include <QObject>
#include <QString>

#include <concepts>
#include <functional>
#include <memory>

// A class reference: names a concrete class derived from Base and builds
// instances of it through whichever constructors the class has.
template <class Base>
class TClassRef {
public:
    template <std::derived_from<Base> Concrete>
    static TClassRef Of(const QString& className)
    {
        TClassRef ref;
        ref.className_ = className;
        if constexpr (std::is_default_constructible_v<Concrete>)
            ref.make_ = [] { return std::unique_ptr<Base>(new Concrete()); };
        if constexpr (std::is_constructible_v<Concrete, QObject*>)
            ref.makeOwned_ = [](QObject* owner) -> Base* { return new Concrete(owner); };
        if constexpr (std::is_constructible_v<Concrete, const QString&>)
            ref.makeWithText_ = [](const QString& text) { return std::unique_ptr<Base>(new Concrete(text)); };
        return ref;
    }

    const QString& ClassName() const { return className_; }

private:
    template <class B> friend std::unique_ptr<B> CreateInstance(const TClassRef<B>&);
    template <class B> friend B* CreateInstance(const TClassRef<B>&, QObject*);
    template <class B> friend std::unique_ptr<B> CreateInstance(const TClassRef<B>&, const QString&);

    [[noreturn]] void NoSuchConstructor() const
    {
        throw Exception(QStringLiteral("A classe %1 não pode ser criada assim.").arg(className_));
    }

    QString className_;
    std::function<std::unique_ptr<Base>()> make_;
    std::function<Base*(QObject*)> makeOwned_;
    std::function<std::unique_ptr<Base>(const QString&)> makeWithText_;
};

// A new object of the referenced class; the caller owns it.
template <class Base>
std::unique_ptr<Base> CreateInstance(const TClassRef<Base>& classRef)
{
    if (!classRef.make_)
        classRef.NoSuchConstructor();
    return classRef.make_();
}

// A new component that the owner destroys with itself.
template <class Base>
Base* CreateInstance(const TClassRef<Base>& classRef, QObject* owner)
{
    if (!classRef.makeOwned_)
        classRef.NoSuchConstructor();
    return classRef.makeOwned_(owner);
}

// A new object built with the text as its one argument (an export filter
// with its target file name); the caller owns it.
template <class Base>
std::unique_ptr<Base> CreateInstance(const TClassRef<Base>& classRef, const QString& text)
{
    if (!classRef.makeWithText_)
        classRef.NoSuchConstructor();
    return classRef.makeWithText_(text);
}
