#pragma once

#include <QString>

#include <functional>

// The program's thin helpers around the desktop: special folders, opening files and folders, unique
// file names, the mail hand-over and the version compiled in. Plain functions for the GUI thread.
// Opening and mailing go through Qt and D-Bus or a program started with an argument list; no helper
// builds a shell command line.

// Folder identifiers the callers pass to SpecialFolderPath.
constexpr int CSIDL_PERSONAL = 5;          // the user's documents
constexpr int CSIDL_COMMON_DOCUMENTS = 46; // the shared ("public") documents

// The texts of the program's version information.
struct TExeFileVerInfo
{
    QString Translation;
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTradeMarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
};

// The folder of ACSIDL with a trailing "/", created when missing; "" for an identifier the program
// does not use. The public documents folder is PublicDocumentsFolder().
QString SpecialFolderPath(int ACSIDL);

// The shared documents folder: the environment's VELTRANA_PUBLIC_DOCUMENTS when set, else the
// user's documents folder (a desktop has no folder shared by all users). SetPublicDocumentsFolder
// overrides both; an empty text goes back to the default.
QString PublicDocumentsFolder();
void SetPublicDocumentsFolder(const QString& folder);

// Opens a file, folder or web address with the desktop's associated program. The parameters and
// the working folder have no counterpart in the desktop's open call and are not used.
void ShellOpen(const QString& AFile, const QString& AParams = QString(), const QString& ADir = QString());

// Shows the file selected in the desktop's file manager (org.freedesktop.FileManager1 ShowItems);
// when that call fails, opens the file's folder instead. Does not wait.
void ExplorerSelect(const QString& AFile);

// ADir + "/" + AName when no entry of that name exists (a link that leads nowhere is one); otherwise
// the first free name of the pattern "name (2).ext", "name (3).ext", ... (the number goes before
// the last extension).
QString UniqueFileName(const QString& ADir, const QString& AName);

// Whether a registered program answers to AProgID: "Outlook.Application" is the mail hand-over,
// available when MailProgramFound. Every other name gives False.
bool ProgIDExists(const QString& AProgID);
// Whether a mail program is there: xdg-email is found. A test answers in the machine's place with
// SetMailProgramFound; an empty function looks for xdg-email again.
bool MailProgramFound();
void SetMailProgramFound(std::function<bool()> AFound);

// Hands a new mail with subject, body and one attachment to the desktop's mail program through
// xdg-email, without waiting. Does nothing when no mail program is available. The attachment is
// handed over as a copy under its own name in the program's private mail folder, so the caller
// may delete AFile at once; that folder is removed when the application ends.
// Raises Exception when the file cannot be copied (with the system's reason) or xdg-email cannot be
// started.
void OutlookMail(const QString& ASubject, const QString& ABody, const QString& AFile);
// How a mail hand-over through OutlookMailChecked ended.
enum class TMailHandOver { Ok, NoMailProgram, Failed };
// As OutlookMail, then waits up to ATimeoutMs (events keep being processed) for xdg-email's answer:
// Failed when it reports that no mail program took the mail or cannot be started. A mail program
// that is still starting when the wait ends counts as Ok: it has the mail. Raises Exception, with the
// system's reason, only when the attachment cannot be copied: no mail program is asked then.
TMailHandOver OutlookMailChecked(const QString& ASubject, const QString& ABody, const QString& AFile, int ATimeoutMs = 5000);
// The private folder that holds the attachments handed over; "" until the first one.
QString MailAttachmentFolder();
// Removes that folder with everything in it. Runs by itself when the application object ends.
void RemoveMailAttachments();

// The file version of the program (AFileName empty or the program itself): the version compiled
// in. Any other file has no version information here and gives "".
QString ExeFileVersion(const QString& AFileName = QString());
// The program's version information.
TExeFileVerInfo ExeFileVerInfo();

// Full path of the running program.
QString ModuleFileName();
