#pragma once

#include <QString>

#include <typeinfo>

// Root of the program's own class tree: what the registries hold and free.
class TObject
{
public:
    virtual ~TObject() = default;
    // The class's own name without namespace ("TvmMain"), taken from the run-time type.
    QString ClassName() const;
};

// The bare class name of a run-time type: demangled, namespaces dropped (template arguments kept).
QString ClassNameOf(const std::type_info& type);
