#pragma once

#include <QString>

// Questions about the command line.
class TParams
{
public:
    static QString ExeName();    // file name of the program, without folder
    static QString ExePath();    // folder of the program, with a trailing "/"
    static QString FullPath();   // the program's full path
    static int GetCount();       // arguments after the program name
    static QString GetItems(int Index);   // argument Index (0 is the program); "" outside the list
};
