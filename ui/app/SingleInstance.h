// One editor a user: a second start hands the running editor the file it was given (if any),
// which comes to the front, restored when minimised, and the second start ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

class wxSingleInstanceChecker;
#include <wx/ipc.h>

namespace NJ7Ui
{

class CSingleInstance
{
public:
    // What the running editor does when another start reaches it: the file is empty when none
    // was named.
    using TActivate = std::function<void(const std::string& file)>;

    // The lock and the socket live in the user's runtime folder ($XDG_RUNTIME_DIR, else /tmp with
    // the user's id in the names); `name` tells editors of different roots apart in tests.
    explicit CSingleInstance(const std::string& name);
    ~CSingleInstance();

    // True when another editor runs: the file was handed to it (or it could not be reached, which
    // is then false as well, and this start goes on alone).
    bool HandToRunningEditor(const std::string& file);
    // Serves later starts; false when the socket cannot be made.
    bool Serve(TActivate activate);

private:
    std::unique_ptr<wxSingleInstanceChecker> m_checker;
    std::unique_ptr<wxServer> m_server;
    std::string m_socket;
};

} // namespace NJ7Ui
