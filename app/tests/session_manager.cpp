// A minimal X session manager (XSMP) for the tests of the session's end: it
// listens and prints the SESSION_MANAGER value for its clients as the first
// line.  SIGUSR2 asks every registered client to save (a checkpoint: the
// session goes on); SIGUSR1 ends the session as a logout does: save,
// shutting down, then die.  Each answer SaveYourselfDone gives a line
// "done" ("registered" for the first save after registering).
#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

volatile sig_atomic_t endAsked = 0, checkpointAsked = 0;
bool ending = false;
std::vector<SmsConn> clients;
int nextId = 1;

void OnUsr1(int) { endAsked = 1; }
void OnUsr2(int) { checkpointAsked = 1; }

Status RegisterClient(SmsConn conn, SmPointer, char*) {
    char id[64];
    std::snprintf(id, sizeof id, "1paxmora-test-%d", nextId++);
    // The library takes a malloc'd id and frees it.
    char* owned = static_cast<char*>(std::malloc(std::strlen(id) + 1));
    std::strcpy(owned, id);
    SmsRegisterClientReply(conn, owned);
    // As session managers do, a first save of a new client's state.
    SmsSaveYourself(conn, SmSaveLocal, False, SmInteractStyleNone, False);
    clients.push_back(conn);
    return 1;
}

void InteractRequest(SmsConn, SmPointer, int) {}
void InteractDone(SmsConn, SmPointer, Bool) {}
void SaveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void SaveYourselfPhase2Request(SmsConn conn, SmPointer) { SmsSaveYourselfPhase2(conn); }
// The first answer is to the save after registering.
void SaveYourselfDone(SmsConn conn, SmPointer, Bool) {
    static bool registered = false;
    std::printf(registered ? "done\n" : "registered\n");
    std::fflush(stdout);
    registered = true;
    if (ending) SmsDie(conn);
}
void CloseConnection(SmsConn conn, SmPointer, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    for (auto it = clients.begin(); it != clients.end(); ++it)
        if (*it == conn) {
            clients.erase(it);
            break;
        }
    SmsCleanUp(conn);  // the ICE connection goes when the client hangs up
}
void SetProperties(SmsConn, SmPointer, int count, SmProp** props) {
    for (int i = 0; i < count; i++) SmFreeProperty(props[i]);
    std::free(props);
}
void DeleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; i++) std::free(names[i]);
    std::free(names);
}
void GetProperties(SmsConn conn, SmPointer) { SmsReturnProperties(conn, 0, nullptr); }

Status NewClient(SmsConn, SmPointer, unsigned long* mask, SmsCallbacks* cb, char**) {
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    cb->register_client.callback = RegisterClient;
    cb->interact_request.callback = InteractRequest;
    cb->interact_done.callback = InteractDone;
    cb->save_yourself_request.callback = SaveYourselfRequest;
    cb->save_yourself_phase2_request.callback = SaveYourselfPhase2Request;
    cb->save_yourself_done.callback = SaveYourselfDone;
    cb->close_connection.callback = CloseConnection;
    cb->set_properties.callback = SetProperties;
    cb->delete_properties.callback = DeleteProperties;
    cb->get_properties.callback = GetProperties;
    return 1;
}

Bool AnyHost(char*) { return True; }

// A client that hangs up ends its connection, not this program.
void QuietIoError(IceConn) {}

}  // namespace

int main() {
    char error[256] = "";
    IceSetIOErrorHandler(QuietIoError);
    if (!SmsInitialize("paxmora-test", "1.0", NewClient, nullptr, AnyHost, sizeof error, error)) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    int count = 0;
    IceListenObj* listeners = nullptr;
    if (!IceListenForConnections(&count, &listeners, sizeof error, error) || count == 0) {
        std::fprintf(stderr, "session_manager: %s\n", error);
        return 1;
    }
    for (int i = 0; i < count; i++) IceSetHostBasedAuthProc(listeners[i], AnyHost);
    char* address = IceComposeNetworkIdList(count, listeners);
    std::printf("%s\n", address);
    std::fflush(stdout);
    std::free(address);
    signal(SIGUSR1, OnUsr1);
    signal(SIGUSR2, OnUsr2);

    std::vector<IceConn> connections;
    while (true) {
        if (endAsked || checkpointAsked) {
            ending = endAsked;
            endAsked = 0;
            checkpointAsked = 0;
            for (SmsConn c : clients) SmsSaveYourself(c, SmSaveBoth, ending, SmInteractStyleNone, False);
        }
        std::vector<pollfd> fds;
        for (int i = 0; i < count; i++) fds.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        for (IceConn c : connections) fds.push_back({IceConnectionNumber(c), POLLIN, 0});
        if (poll(fds.data(), fds.size(), 50) <= 0) continue;
        const size_t polled = connections.size();  // those accepted below were not polled
        for (int i = 0; i < count; i++) {
            if (!(fds[i].revents & POLLIN)) continue;
            IceAcceptStatus status;
            IceConn c = IceAcceptConnection(listeners[i], &status);
            if (c == nullptr) continue;
            IceConnectStatus cs;
            while ((cs = IceConnectionStatus(c)) == IceConnectPending) IceProcessMessages(c, nullptr, nullptr);
            if (cs == IceConnectAccepted)
                connections.push_back(c);
            else
                IceCloseConnection(c);
        }
        for (size_t j = 0; j < polled; j++) {
            if (!(fds[count + j].revents & (POLLIN | POLLHUP))) continue;
            if (IceProcessMessages(connections[j], nullptr, nullptr) == IceProcessMessagesIOError) {
                IceSetShutdownNegotiation(connections[j], False);
                IceCloseConnection(connections[j]);
                connections.erase(connections.begin() + long(j));
                break;
            }
        }
    }
}
