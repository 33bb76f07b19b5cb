#include "platform/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

QString ClassNameOf(const std::type_info& type)
{
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    const QString full = QString::fromLatin1(status == 0 && demangled ? demangled.get() : type.name());
    // Drop the qualifiers in front of the class's own name, but not those inside template arguments.
    const qsizetype angle = full.indexOf('<');
    const QString head = angle < 0 ? full : full.left(angle);
    const qsizetype colons = head.lastIndexOf(QLatin1String("::"));
    return colons < 0 ? full : full.mid(colons + 2);
}

QString TObject::ClassName() const { return ClassNameOf(typeid(*this)); }
