#include "tests/support/loopback_https_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
  void operator()(X509* cert) const { X509_free(cert); }
};

// The context names the certificate as both issuer and subject, since it signs itself.
// X509_add_ext stores its own copy, so the local extension is freed whether or not it was added.
bool AddExtension(X509* cert, int nid, const char* value) {
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) return false;
  const bool added = X509_add_ext(cert, extension, -1) == 1;
  X509_EXTENSION_free(extension);
  return added;
}

// A self-signed certificate that is its own authority.
std::unique_ptr<X509, CertFree> MakeCertificate(EVP_PKEY* key) {
  std::unique_ptr<X509, CertFree> cert(X509_new());
  // Version value 2 means X.509 v3, which the extensions below need.
  X509_set_version(cert.get(), 2);
  // The serial is the current time in seconds, so certificates made in different seconds get
  // different serials.
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), static_cast<long>(std::time(nullptr)));
  // Validity runs from an hour ago to a day ahead, so a small clock difference does not make the
  // certificate not yet valid.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                             0);
  // Issuer equals subject: the certificate is self-signed.
  X509_set_issuer_name(cert.get(), name);
  // CA:TRUE lets a client load this very certificate from CaFile() as its trusted authority, and
  // the subject alternative names are what the client matches the host against; any failed step
  // yields nullptr.
  if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
      !AddExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
      X509_sign(cert.get(), key, EVP_sha256()) == 0)
    return nullptr;
  return cert;
}

}  // namespace

struct LoopbackHttpsServer::Impl {
  std::unique_ptr<EVP_PKEY, KeyFree> key;
  std::unique_ptr<X509, CertFree> cert;
  std::unique_ptr<httplib::SSLServer> server;
  std::thread thread;
  mutable std::mutex mutex;
  std::map<std::string, int> requests;
  std::map<std::string, std::shared_ptr<const std::string>> files;
  std::map<std::string, std::string> redirects;
  std::map<std::string, LoopbackHttpsServer::PostHandler> posts;
};

LoopbackHttpsServer::LoopbackHttpsServer() : impl_(std::make_unique<Impl>()) {
  impl_->key.reset(EVP_EC_gen("P-256"));
  if (!impl_->key) return;
  impl_->cert = MakeCertificate(impl_->key.get());
  if (!impl_->cert) return;

  // mkstemp replaces the XXXXXX with a unique suffix and creates the file; fdopen wraps the
  // descriptor, so fclose also closes it.
  char pattern[] = "/tmp/velmora-ca-XXXXXX";
  const int fd = mkstemp(pattern);
  if (fd < 0) return;
  FILE* file = fdopen(fd, "w");
  const bool written = file && PEM_write_X509(file, impl_->cert.get()) == 1;
  if (file) std::fclose(file);
  // Set even when writing failed, so the destructor still removes the file mkstemp created.
  caFile_ = pattern;
  if (!written) return;

  impl_->server = std::make_unique<httplib::SSLServer>(impl_->cert.get(), impl_->key.get());
  if (!impl_->server->is_valid()) return;
  // The handlers capture the raw Impl pointer; the destructor joins the server thread before impl_
  // is destroyed.
  Impl* impl = impl_.get();
  impl->server->set_pre_routing_handler([impl](const httplib::Request& request, httplib::Response&) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    // Counting happens before routing, so redirects, 404s and POSTs are all counted; Unhandled
    // lets the request go on to the Get or Post handler.
    ++impl->requests[request.path];
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // One handler for every path (also HEAD); ranges are answered by the library.
  impl->server->Get(".*", [impl](const httplib::Request& request, httplib::Response& response) {
    std::lock_guard<std::mutex> lock(impl->mutex);
    const auto redirect = impl->redirects.find(request.path);
    // Redirects are checked before files, so a path that has both is always redirected.
    if (redirect != impl->redirects.end()) return response.set_redirect(redirect->second);
    const auto file = impl->files.find(request.path);
    if (file == impl->files.end()) {
      response.status = 404;
      return;
    }
    response.set_content(*file->second, "application/octet-stream");
  });
  impl->server->Post(".*", [impl](const httplib::Request& request, httplib::Response& response) {
    // The handler is copied under the lock and run outside it, so a slow handler does not hold up
    // other requests or the setters.
    PostHandler handler;
    {
      std::lock_guard<std::mutex> lock(impl->mutex);
      const auto found = impl->posts.find(request.path);
      if (found != impl->posts.end()) handler = found->second;
    }
    if (!handler) {
      response.status = 404;
      return;
    }
    // The status stays 200 unless the handler changes it.
    int status = 200;
    std::string reply;
    handler(request.body, status, reply);
    response.status = status;
    response.set_content(reply, "text/plain");
  });
  // The library picks the port; zero or a negative value means binding failed.
  const int port = impl->server->bind_to_any_port("127.0.0.1");
  if (port <= 0) return;
  // listen_after_bind blocks in this thread until stop() is called.
  impl->thread = std::thread([impl] { impl->server->listen_after_bind(); });
  // port_ is set last, so Running() becomes true only once the serving thread exists.
  port_ = static_cast<uint16_t>(port);
}

LoopbackHttpsServer::~LoopbackHttpsServer() {
  if (impl_->thread.joinable()) {
    // stop() only acts on a running loop; the thread may not have entered it yet.
    while (!impl_->server->is_running()) std::this_thread::yield();
    impl_->server->stop();
    impl_->thread.join();
  }
  // Runs even when the server never started, as long as mkstemp made a file.
  if (!caFile_.empty()) std::remove(caFile_.c_str());
}

std::string LoopbackHttpsServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpsServer::AddFile(const std::string& path, std::string body) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->files[path] = std::make_shared<const std::string>(std::move(body));
}

void LoopbackHttpsServer::AddRedirect(const std::string& fromPath, const std::string& toUrl) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->redirects[fromPath] = toUrl;
}

void LoopbackHttpsServer::SetPostHandler(const std::string& path, PostHandler handler) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->posts[path] = std::move(handler);
}

// Counts every method and outcome for the path, since the pre-routing hook sees each request; 0
// for a path never asked for.
int LoopbackHttpsServer::Requests(const std::string& path) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  const auto found = impl_->requests.find(path);
  return found == impl_->requests.end() ? 0 : found->second;
}
