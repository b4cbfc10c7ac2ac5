/*
 * Lets a later start of the editor pass its file to the one already running. A lock file tells
 * whether another instance runs, and a wx connection over a socket in the same folder carries one
 * message, answered by a callback in the running editor. HandToRunningEditor belongs before Serve,
 * because Serve removes the socket path before it listens there.
 */
#include "ui/app/SingleInstance.h"

#include <wx/filename.h>
#include <wx/ipc.h>
#include <wx/log.h>
#include <wx/snglinst.h>

#include <cstdlib>
#include <unistd.h>

namespace NJ7Ui
{

namespace
{

constexpr const char* kTopic = "editor";
constexpr const char* kOpenCommand = "open";

wxString l_RuntimeFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/' && wxFileName::DirExists(runtime))
        return wxString::FromUTF8(runtime);
    return "/tmp";
}

class CActivateConnection : public wxConnection
{
public:
    explicit CActivateConnection(CSingleInstance::TActivate& activate) : m_activate(activate) {}

    bool OnExecute(const wxString& /*topic*/, const void* data, size_t size, wxIPCFormat /*format*/) override
    {
        // "open" alone, or "open" and the file after a line break.
        const std::string text(static_cast<const char*>(data), size);
        std::string command = text.substr(0, text.find('\n'));
        // The sender's text may arrive with its closing null bytes counted in the size; left in
        // place they would make the comparison fail.
        while (!command.empty() && command.back() == '\0')
            command.pop_back();
        if (command != kOpenCommand)
            return false;
        std::string file;
        const std::size_t line = text.find('\n');
        if (line != std::string::npos)
            file = text.substr(line + 1);
        while (!file.empty() && file.back() == '\0')
            file.pop_back();
        // Handled after this message returns: opening may show dialogs.
        CSingleInstance::TActivate activate = m_activate;
        // The callback and the file are copied into the event, because the connection and its
        // reference to m_activate may be gone by the time the event runs.
        wxTheApp->CallAfter([activate, file]() { activate(file); });
        return true;
    }

private:
    // Refers to the callback inside CActivateServer, so a connection must not use it after the
    // server is destroyed.
    CSingleInstance::TActivate& m_activate;
};

class CActivateServer : public wxServer
{
public:
    explicit CActivateServer(CSingleInstance::TActivate activate) : m_activate(std::move(activate)) {}
    wxConnectionBase* OnAcceptConnection(const wxString& topic) override
    {
        // A null result refuses the connection, here for a topic other than kTopic.
        return topic == kTopic ? new CActivateConnection(m_activate) : nullptr;
    }

private:
    CSingleInstance::TActivate m_activate;
};

} // namespace

CSingleInstance::CSingleInstance(const std::string& name)
{
    const wxString folder = l_RuntimeFolder();
    const wxString user = wxString::Format("%ld", static_cast<long>(getuid()));
    const wxString base = wxString::FromUTF8(name.c_str()) + "-" + user;
    m_checker = std::make_unique<wxSingleInstanceChecker>(base + ".lock", folder);
    m_socket = (folder + "/" + base + ".socket").ToStdString();
}

CSingleInstance::~CSingleInstance()
{
    m_server.reset();
    // The socket is removed if no other instance holds the lock. A second start that handed over
    // its file must leave the running editor's socket in place.
    if (!m_socket.empty() && m_checker && !m_checker->IsAnotherRunning())
        unlink(m_socket.c_str());
}

bool CSingleInstance::HandToRunningEditor(const std::string& file)
{
    if (!m_checker->IsAnotherRunning())
        return false;
    wxLogNull quiet;
    wxClient client;
    std::unique_ptr<wxConnectionBase> connection(
        client.MakeConnection("localhost", wxString::FromUTF8(m_socket.c_str()), kTopic));
    if (!connection)
        return false;
    // For the file /maps/a.map the message is "open", a line break and /maps/a.map; without a file
    // it is the bare word, and the running editor gets an empty name.
    std::string message = kOpenCommand;
    if (!file.empty())
        message += "\n" + file;
    const bool handed = connection->Execute(message.data(), message.size());
    connection->Disconnect();
    return handed;
}

bool CSingleInstance::Serve(TActivate activate)
{
    wxLogNull quiet;
    // A socket left by an editor that ended without cleaning up would refuse the new one.
    unlink(m_socket.c_str());
    m_server = std::make_unique<CActivateServer>(std::move(activate));
    if (!m_server->Create(wxString::FromUTF8(m_socket.c_str())))
    {
        // Dropping the failed server leaves the object as it was before Serve, while the lock
        // stays held.
        m_server.reset();
        return false;
    }
    return true;
}

} // namespace NJ7Ui
