/*
 * Runs Netvane requests for tests and copies each reply into a REQUEST_RESULT, so the reply buffer
 * is handed back before the result is returned. Get uses a fresh CNetvane for each call, while
 * Post takes the caller's object, so parameters added beforehand (as AddCasLoginFields does) go
 * out with that request. CasSignOn chains the two: a GET of the login form, Field to pick out the
 * session cookie and the form's hidden values, then a POST with those values and the session
 * cookie. The other helpers bind loopback sockets, cut text out of replies and folders, and make
 * certificates by running openssl through the shell.
 */
#include "NetTestUtil.h"

#include <arpa/inet.h>
#include <cstdlib>
#include <string>
#include <dirent.h>
#include <fstream>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

void UseShortTimeouts(const char* connectSeconds, const char* totalSeconds)
{
    // Both variables are overwritten (third argument 1), so the last call's values stay for the
    // rest of the process.
    setenv("NETVANE_CONNECT_TIMEOUT", connectSeconds, 1);
    setenv("NETVANE_TIMEOUT", totalSeconds, 1);
}

// The reply is copied before the buffer goes back to the same CNetvane that filled it; hasReply
// tells a null reply apart from an empty one.
static REQUEST_RESULT Keep(CNetvane& net, unsigned int code, char* reply)
{
    REQUEST_RESULT result;
    result.code = code;
    result.hasReply = reply != nullptr;
    if (reply)
        result.text = reply;
    net.ReleaseResponse(&reply);
    return result;
}

REQUEST_RESULT Get(const std::string& url, const char* cookie, bool withHeaders)
{
    CNetvane net;
    char* reply = nullptr;
    unsigned int code = net.DoGet(url.c_str(), &reply, cookie, withHeaders, false);
    return Keep(net, code, reply);
}

REQUEST_RESULT Post(CNetvane& net, const std::string& url, const char* cookie, bool withHeaders)
{
    char* reply = nullptr;
    unsigned int code = net.DoPost(url.c_str(), &reply, cookie, withHeaders, withHeaders);
    return Keep(net, code, reply);
}

static int BoundSocket(int& port)
{
    // SOCK_CLOEXEC keeps the descriptor out of programs the tests start with exec, such as devnet,
    // xdotool or openssl.
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    socklen_t size = sizeof(addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
    port = ntohs(addr.sin_port);
    return fd;
}

CSilentServer::CSilentServer()
{
    m_fd = BoundSocket(m_port);
    // The kernel completes the handshake from the backlog; nobody ever reads or writes.
    listen(m_fd, 16);
}

CSilentServer::~CSilentServer()
{
    // socket() gives -1 on failure and BoundSocket passes it on unchanged; nothing is closed then.
    if (m_fd >= 0)
        close(m_fd);
}

// The port was free while bound; once the socket is closed nothing listens on it, so a connect
// there gets no server.
int FreePort()
{
    int port = 0;
    int fd = BoundSocket(port);
    close(fd);
    return port;
}

std::string EchoField(const std::string& echo, const std::string& name)
{
    // Putting a newline before both the key and the text matches whole names at a line start only:
    // for echo "a=1\nba=2" and name "a", text is "\na=1\nba=2", "\na=" is found at 0, pos becomes
    // 3, the newline is at 4, and the result is "1", never the "ba" line.
    std::string key = "\n" + name + "=";
    std::string text = "\n" + echo;
    size_t pos = text.find(key);
    // "<missing>" keeps an absent field apart from an empty value: a line "x=" gives "".
    if (pos == std::string::npos)
        return "<missing>";
    pos += key.size();
    size_t end = text.find('\n', pos);
    // A last line without a newline runs to the end of the text.
    return text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

std::string ListFolder(const std::string& folder)
{
    std::string names;
    // "<no folder>" when the folder cannot be opened; an empty folder gives "". Each name is
    // followed by a space, in readdir's order, which is not sorted.
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return "<no folder>";
    while (dirent* entry = readdir(dir))
    {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names += name + " ";
    }
    closedir(dir);
    return names;
}

// Only the first marker counts: reply "Set-Cookie: JSESSIONID=ab12; Path=/" with marker
// "JSESSIONID=" and stop ';' gives "ab12". With no stop character after the marker the rest of the
// reply is returned.
std::string Field(const std::string& reply, const std::string& marker, char stop)
{
    size_t pos = reply.find(marker);
    if (pos == std::string::npos)
        return std::string();
    pos += marker.size();
    size_t end = reply.find(stop, pos);
    return reply.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
}

std::string SetCookieLine(const std::string& reply, const std::string& name)
{
    // The search includes the "=", so a cookie whose name merely starts with name is not taken.
    // The line stops before its "\r\n"; without one it runs to the end of the reply.
    size_t pos = reply.find("Set-Cookie: " + name + "=");
    if (pos == std::string::npos)
        return std::string();
    return reply.substr(pos, reply.find("\r\n", pos) - pos);
}

void AddCasLoginFields(CNetvane& post, const std::string& user, const std::string& password, const std::string& lt,
                       const std::string& execution)
{
    // Empty lt or execution values are sent as they are.
    post.AddParam("username", user.c_str());
    post.AddParam("password", password.c_str());
    post.AddParam("lt", lt.c_str());
    post.AddParam("execution", execution.c_str());
    post.AddParam("_eventId", "submit");
    post.AddParam("submit", "login");
}

REQUEST_RESULT CasSignOn(const std::string& loginUrl, const std::string& user, const std::string& password,
                         std::string& session, std::string& tgt)
{
    // Headers are asked for so that the form reply carries the Set-Cookie header the session is
    // read from.
    REQUEST_RESULT form = Get(loginUrl, nullptr, true);
    session = Field(form.text, "JSESSIONID=", ';');
    CNetvane post;
    // lt and execution come from the hidden inputs' value attributes up to the closing quote; a
    // form without them gives empty strings.
    AddCasLoginFields(post, user, password, Field(form.text, "name=\"lt\" value=\"", '"'),
                      Field(form.text, "name=\"execution\" value=\"", '"'));
    std::string cookie = "JSESSIONID=" + session;
    REQUEST_RESULT result = Post(post, loginUrl, cookie.c_str(), true);
    // tgt stays empty when the POST's reply sets no CASTGC cookie, as after a refused password.
    tgt = Field(result.text, "CASTGC=", ';');
    return result;
}

bool MakeTestCertificates(const std::string& dir, const std::string& subjectAltName)
{
    // Two steps joined by &&, so the first failing command ends the chain: a self-signed P-256 CA
    // (ca.pem, ca.key) marked as a CA, then a server key and request signed by that CA with the
    // subjectAltName written to san.ext. Both certificates last two days; openssl's output is
    // discarded.
    std::string script =
        "cd '" + dir + "' && "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout ca.key -out ca.pem "
        "-days 2 -subj '/CN=Test CA' -addext basicConstraints=critical,CA:TRUE "
        "-addext keyUsage=critical,keyCertSign >/dev/null 2>&1 && "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout server.key -out server.csr "
        "-subj '/CN=test server' >/dev/null 2>&1 && "
        "printf 'subjectAltName=" + subjectAltName + "\\n' > san.ext && "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 "
        "-extfile san.ext >/dev/null 2>&1";
    // True only when the whole command chain exits with status 0.
    return std::system(script.c_str()) == 0;
}
