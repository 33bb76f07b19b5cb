#pragma once

#include <QString>

#include <typeinfo>

// Root of the program's own class tree: what the registries hold and free.
class TObject
{
public:
    virtual ~TObject() = default;
    // Runs before the destructors, while every member is still whole; the registry that owns the
    // object calls it before it frees the object (a plain delete does not).
    virtual void BeforeDestruction() {}
    // The class's own name without namespace ("TvmMain"), taken from the run-time type.
    QString ClassName() const;
};

// The bare class name of a run-time type: demangled, namespaces dropped (template arguments kept).
QString ClassNameOf(const std::type_info& type);
