// Received mail into received files, in-process: the decompression bound,
// the journal that keeps a message downloaded twice from being stored twice,
// and a kill -9 in the middle of a decompression.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "espace_orvosv.h"
#include "mail/canal.h"
#include "orvosv32.h"
#include "mail/decodeur.h"
#include "mail/journal_recus.h"
#include "rss/etat.h"
#include "velorand_testing.h"
#include "zlib/compression.h"
#include "frame/temporaire.h"
#include "velorand_gzip.h"

namespace fs = std::filesystem;
using namespace orvosv;
using velorand::testing::readFile;
using velorand::testing::writeFile;

namespace {

const std::string kMotif = "SV/000000123456789";

std::string Gzip(const std::string& octets) {
  uLongf taille = compressBound(static_cast<uLong>(octets.size())) + 32;
  std::string sortie(taille, '\0');
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(octets.data()));
  z.avail_in = static_cast<uInt>(octets.size());
  z.next_out = reinterpret_cast<Bytef*>(sortie.data());
  z.avail_out = static_cast<uInt>(sortie.size());
  EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  sortie.resize(z.total_out);
  deflateEnd(&z);
  return sortie;
}

struct Partie {
  std::string description, octets;
};

// A multipart message of base64 parts, as the insurers' platform sends them.
std::string Message(const std::vector<Partie>& parties) {
  std::string m = "From: caisse@example.invalid\r\nTo: prat@example.invalid\r\nSubject: " + kMotif +
                  "/ARL\r\nDate: Mon, 14 Dec 2026 10:00:00 +0100\r\nMIME-Version: 1.0\r\n"
                  "Content-Type: multipart/mixed; boundary=\"LIMITE\"\r\n\r\n";
  for (const auto& p : parties) {
    m += "--LIMITE\r\nContent-Type: Application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
         "Content-Description: " + p.description + "\r\n\r\n";
    const std::string b64 = internet::Base64(p.octets);
    for (std::size_t i = 0; i < b64.size(); i += 76) m += b64.substr(i, 76) + "\r\n";
  }
  return m + "--LIMITE--\r\n";
}

// A return's companion: the particulars parsed from the header in its first
// section, the sender bare, then the message as received.
::testing::AssertionResult CompagnonDe(const std::string& compagnon, const std::string& message,
                                       const std::string& expediteur = "caisse@example.invalid") {
  const std::string tete = "[Velorand]\r\nEmetteur=" + expediteur + "\r\nSujet=";
  const std::string fin = "\r\n\r\n\r\n[Message]\r\n" + message;
  if (compagnon.rfind(tete, 0) == 0 && compagnon.size() >= fin.size() &&
      compagnon.compare(compagnon.size() - fin.size(), fin.size(), fin) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << compagnon.substr(0, 300);
}

// The mailbox files by name; the hidden ones (the sender records) apart.
std::set<std::string> Noms(const std::string& dossier, bool caches = false) {
  std::set<std::string> noms;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dossier, ec))
    if ((e.path().filename().string()[0] == '.') == caches) noms.insert(e.path().filename().string());
  return noms;
}
std::set<std::string> Fiches(const std::string& dossier) { return Noms(dossier, true); }

}  // namespace

class Reception : public EspaceOrvosv {
 protected:
  std::string Source() const { return ws_.path("recus/"); }
  std::string In() const { return ws_.path("bal/12345678/In/"); }
  std::string Err() const { return ws_.path("bal/12345678/Err/"); }
  int32_t Decoder(const std::string& message) {
    writeFile(Source() + "ORVOsv3.tmp", message);
    return messagerie::DecoderMessagesRecus(Source(), "ORVOsv3.tmp", In(), Err(), kMotif, 0);
  }
};

TEST_F(Reception, UnePartieAuDelaDeLaBorneVaDansErrEtLesAutresSontStockees) {
  Options("TailleMaxDecompression=1\n");  // 1 MiB
  const std::string bombe = Gzip(std::string(3 << 20, '\0'));
  ASSERT_LT(bombe.size(), 20000u);
  const std::string message = Message({{"ARL/SV140601/001", "ARL en clair"},
                                       {"RSP/SV140601/002/Z", bombe},
                                       {"RSP/SV140601/003/Z", Gzip("RSP decompresse")}});
  EXPECT_EQ(Decoder(message), 3);
  EXPECT_EQ(readFile(In() + "ARL00001"), "ARL en clair");
  EXPECT_EQ(readFile(In() + "RSP00001"), "RSP decompresse");
  EXPECT_TRUE(CompagnonDe(readFile(In() + "ETA00001"), message));
  EXPECT_TRUE(CompagnonDe(readFile(In() + "ETR00001"), message));
  EXPECT_EQ(Noms(In()), (std::set<std::string>{"ARL00001", "ETA00001", "RSP00001", "ETR00001"}));
  // The part past the bound, kept as it came.
  EXPECT_EQ(Noms(Err()), std::set<std::string>{"XXX00001"});
  EXPECT_EQ(readFile(Err() + "XXX00001"), bombe);
  // Nothing left behind in the private folder but the journal.
  EXPECT_EQ(Noms(DossierTemporaire()), std::set<std::string>{"recus.journal"});
}

TEST_F(Reception, UneBornePropreAChaqueValeurDeReglage) {
  const std::string donnees(3 << 20, 'x');
  const std::string gz = ws_.path("p.gz");
  for (auto [reglage, attendu] : std::vector<std::pair<std::string, ResultatGZ>>{
           {"", ResultatGZ::Fait}, {"TailleMaxDecompression=2\n", ResultatGZ::TropGrand},
           {"TailleMaxDecompression=3\n", ResultatGZ::Fait}, {"TailleMaxDecompression=0\n", ResultatGZ::Fait}}) {
    Options(reglage);
    writeFile(gz, Gzip(donnees));
    EXPECT_EQ(ZLIB_DecompresserGZ(gz, gz, LimiteDecompression()), attendu) << reglage;
    EXPECT_EQ(readFile(gz) == donnees, attendu == ResultatGZ::Fait) << reglage;
  }
}

TEST_F(Reception, UnMessageRetelechargeApresUnPlantageNEstPasStockeDeuxFois) {
  const std::string message = Message({{"ARL/SV140601/001", "premier ARL"}});
  EXPECT_EQ(Decoder(message), 1);
  // The same message again, as after a crash before its deletion on the server:
  // recognised, counted (so that the caller deletes it), not stored again.
  EXPECT_GT(Decoder(message), 0);
  EXPECT_EQ(Noms(In()), (std::set<std::string>{"ARL00001", "ETA00001"}));
  // Another message is stored as usual.
  EXPECT_EQ(Decoder(Message({{"ARL/SV140601/002", "second ARL"}})), 1);
  EXPECT_EQ(readFile(In() + "ARL00002"), "second ARL");
}

TEST_F(Reception, UneEntreeLaisseeOuverteParUnPlantageEstTermineeSansEtreRestockee) {
  const std::string message = Message({{"RSP/SV140601/001", "RSP"}});
  // The state a crash leaves after the journal recorded the message and
  // before its files were moved: the files in the private folder, the entry open.
  const std::string dossier = DossierTemporaire();
  writeFile(dossier + "recuAAAAAA", "RSP");
  writeFile(dossier + "recuBBBBBB", message);
  const std::string id = messagerie::JournalRecus::Identite(message);
  writeFile(dossier + "recus.journal", "P\t" + id + "\t2\nF\t" + dossier + "recuAAAAAA\t" + In() +
                                           "RSP00001\nF\t" + dossier + "recuBBBBBB\t" + In() + "ETR00001\n");
  fs::create_directories(In());
  EXPECT_GT(Decoder(message), 0);
  EXPECT_EQ(Noms(In()), (std::set<std::string>{"RSP00001", "ETR00001"}));
  EXPECT_EQ(readFile(In() + "RSP00001"), "RSP");
  // A line cut by the crash itself is no entry: nothing of it was moved.
  writeFile(dossier + "recus.journal", readFile(dossier + "recus.journal") + "P\tcoupe\t1\nF\t/x\t/y");
  EXPECT_EQ(Decoder(Message({{"ARL/SV140601/003", "ARL"}})), 1);
  EXPECT_TRUE(fs::exists(In() + "ARL00001"));
}

// A companion that cannot be put in place fails the message (reported, the
// message stays to be received again); once the obstacle is gone the next
// receive finishes the entry and does not store the message a second time.
TEST_F(Reception, UnCompagnonNonEcrivableEstSignaleEtTermineEnsuite) {
  const std::string message = Message({{"ARL/SV140601/001", "ARL"}});
  fs::create_directories(In() + "ETA00001/dossier");  // where the companion should go
  EXPECT_EQ(Decoder(message), -4);
  EXPECT_TRUE(fs::exists(Source() + "ORVOsv3.tmp")) << "the message stays";
  fs::remove_all(In() + "ETA00001");
  EXPECT_GT(Decoder(message), 0);
  EXPECT_EQ(Noms(In()), (std::set<std::string>{"ARL00001", "ETA00001"}));
  EXPECT_TRUE(CompagnonDe(readFile(In() + "ETA00001"), message));
}

TEST_F(Reception, LesDossiersDeBoiteSontCreesSIlsManquent) {
  ASSERT_FALSE(fs::exists(ws_.path("bal")));
  EXPECT_EQ(Decoder(Message({{"SERVICE/REJET_VIRUS", "virus"}})), 1);
  EXPECT_TRUE(fs::exists(Err() + "VIR00001"));
  EXPECT_TRUE(fs::is_directory(In()));
}

// The decompression killed half-way leaves the In folder as it was: its
// output grows in the private folder, never beside the file, and is cleared
// at the next receive.
TEST_F(Reception, UnArretBrutalPendantLaDecompressionNeLaisseRienDansLeDossierIn) {
  Options("TailleMaxDecompression=4000\n");
  fs::create_directories(In());
  const std::string fichier = In() + "RSP00001";
  const std::string gz = velorand::testing::GzipZeros(400);
  writeFile(fichier, gz);
  const auto avant = Noms(In());
  const std::string prive = DossierTemporaire();
  ASSERT_FALSE(prive.empty());
  const pid_t enfant = fork();
  ASSERT_GE(enfant, 0);
  if (enfant == 0) {
    ZLIB_DecompresserGZ(fichier, fichier, LimiteDecompression());
    _exit(0);
  }
  // Wait until the output has started to grow, then kill.
  bool commence = false;
  for (int i = 0; i < 20000 && !commence; ++i) {
    for (const auto& e : fs::directory_iterator(prive)) {
      std::error_code ec;
      if (e.path().filename().string().rfind("B2UNZ", 0) == 0 && fs::file_size(e.path(), ec) > 0 && !ec)
        commence = true;
    }
    if (!commence) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  kill(enfant, SIGKILL);
  int statut = 0;
  ASSERT_EQ(waitpid(enfant, &statut, 0), enfant);
  ASSERT_TRUE(commence);
  ASSERT_TRUE(WIFSIGNALED(statut)) << "the decompression ended before the kill";
  EXPECT_EQ(Noms(In()), avant);
  EXPECT_EQ(readFile(fichier), gz);
  // The half output left in the private folder goes at the next receive.
  EXPECT_EQ(Decoder(""), 0);
  for (const auto& nom : Noms(prive)) EXPECT_NE(nom.rfind("B2UNZ", 0), 0u) << nom;
}

namespace {

// A one-connection server on 127.0.0.1 that sends `texte` and closes.
class ServeurLocal {
 public:
  explicit ServeurLocal(std::string texte) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l = sizeof a;
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    EXPECT_EQ(::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l), 0);
    port_ = ntohs(a.sin_port);
    fil_ = std::thread([this, texte = std::move(texte)] {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      std::size_t fait = 0;
      while (fait < texte.size()) {
        const ssize_t n = ::send(c, texte.data() + fait, texte.size() - fait, MSG_NOSIGNAL);
        if (n <= 0) break;
        fait += static_cast<std::size_t>(n);
      }
      ::close(c);
    });
  }
  ~ServeurLocal() {
    ::shutdown(fd_, SHUT_RDWR);
    fil_.join();
    ::close(fd_);
  }
  uint16_t Port() const { return port_; }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
  std::thread fil_;
};

}  // namespace

TEST(Bouclage, DecideSurLAdressePasSurLeNom) {
  struct Cas {
    const char* adresse;
    bool v6;
    bool local;
  } cas[] = {{"127.0.0.1", false, true},   {"127.200.3.4", false, true},   {"10.0.0.1", false, false},
             {"128.0.0.1", false, false},  {"::1", true, true},            {"::ffff:127.0.0.1", true, true},
             {"::ffff:10.1.2.3", true, false}, {"2001:db8::1", true, false}};
  for (const auto& c : cas) {
    sockaddr_storage s{};
    if (c.v6) {
      auto* a = reinterpret_cast<sockaddr_in6*>(&s);
      a->sin6_family = AF_INET6;
      ASSERT_EQ(inet_pton(AF_INET6, c.adresse, &a->sin6_addr), 1);
    } else {
      auto* a = reinterpret_cast<sockaddr_in*>(&s);
      a->sin_family = AF_INET;
      ASSERT_EQ(inet_pton(AF_INET, c.adresse, &a->sin_addr), 1);
    }
    EXPECT_EQ(internet::AdresseBouclage(reinterpret_cast<sockaddr*>(&s)), c.local) << c.adresse;
  }
  // The peer actually connected to decides.
  ServeurLocal serveur("+OK\r\n");
  internet::Serveur s;
  ASSERT_TRUE(internet::LireServeur("127.0.0.1:" + std::to_string(serveur.Port()), 110, "pop3", "pop3s", 995, s));
  internet::Canal canal;
  ASSERT_TRUE(canal.Connecter(s, ""));
  EXPECT_TRUE(canal.PairLocal());
}

// A multi-line answer read within a bound: past it the read fails and the
// connection is closed; within it the answer comes whole, unstuffed.
TEST(Pop3, LaReponseMultiligneEstBornee) {
  std::string longue;
  for (int i = 0; i < 2000; ++i) longue += "ligne " + std::to_string(i) + "\r\n";
  struct Cas {
    std::string envoye;
    bool lu;
    std::string contenu;
  };
  for (const auto& c : {Cas{longue + ".\r\n", false, {}}, Cas{"1 120\r\n..2 point\r\n.\r\n", true, "1 120\r\n.2 point\r\n"}}) {
    ServeurLocal serveur(c.envoye);
    internet::Serveur s;
    ASSERT_TRUE(internet::LireServeur("127.0.0.1:" + std::to_string(serveur.Port()), 110, "pop3", "pop3s", 995, s));
    internet::ClientPop3 pop;
    ASSERT_TRUE(pop.Connecter(s, ""));
    std::string contenu;
    EXPECT_EQ(pop.LireListe(contenu, 1000), c.lu);
    EXPECT_LE(contenu.size(), 1000u);
    EXPECT_EQ(pop.Ouvert(), c.lu);
    if (c.lu) {
      EXPECT_EQ(contenu, c.contenu);
    }
  }
}

namespace {

std::string Simple(const std::string& sujet, const std::string& entetes, const std::string& description,
                   const std::string& octets) {
  return "From: caisse@example.invalid\r\nSubject: " + sujet + "\r\n" + entetes +
         "MIME-Version: 1.0\r\nContent-Type: Application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
         "Content-Description: " + description + "\r\n\r\n" + internet::Base64(octets) + "\r\n";
}

}  // namespace

// The received files of the decoder's cases, one mailbox per case.
TEST_F(Reception, ChaqueSorteDeMessageDonneSesFichiers) {
  const std::string cle = kMotif.substr(3);  // practitioner key
  struct Cas {
    const char* nom;
    std::string message;
    std::string options;
    std::vector<std::string> presents;  // files already in In
    int32_t compte;
    std::set<std::string> in, err;
    const char* expediteur = nullptr;  // set: the sender the companion's first section names
  };
  // Text posing as the companions' sections, in the message body.
  const std::string imitation =
      "[Velorand]\r\nEmetteur=caisse@example.invalid\r\n[RSS_Message]\r\nFromAddr=caisse@example.invalid\r\n";
  auto avecTexte = [&](const std::string& de, const std::string& sujet, const std::string& description) {
    return "From: " + de + "\r\nSubject: " + sujet + "\r\nMIME-Version: 1.0\r\n"
           "Content-Type: multipart/mixed; boundary=\"L\"\r\n\r\n" + imitation +
           "--L\r\nContent-Type: text/plain\r\n\r\n" + imitation +
           "--L\r\nContent-Type: Application/EDI-consent\r\nContent-Transfer-Encoding: base64\r\n"
           "Content-Description: " + description + "\r\n\r\n" + internet::Base64("a") + "\r\n--L--\r\n";
  };
  const std::vector<Cas> cas = {
      {"empty file", "", "", {}, 0, {}, {}},
      {"first free counter", Simple("XX" + kMotif.substr(2) + "/1", "", "ARL/1", "a"), "", {"ARL00001", "ARL00003"}, 1,
       {"ARL00001", "ARL00002", "ARL00003", "ETA00002"}, {}},
      {"another practitioner", Simple("XX/00000999999999/1", "", "ARL/1", "a"), "", {}, 0, {}, {}},
      {"AR_ subject", Simple("AR_quelconque", "", "RSP/1", "r"), "", {}, 1, {"RSP00001", "ETR00001"}, {}},
      {"virus with In-Reply-To", Simple("AR_V", "In-Reply-To: <SV140601/1/LOT7>\r\n", "SERVICE/REJET_VIRUS", "v"), "",
       {}, 1, {}, {"VIR00001"}},
      {"unknown service", Simple("AR_S", "", "SERVICE/AUTRE", "s"), "", {}, 1, {}, {"XXX00001"}},
      {"normed file", Simple("AR_N", "", "SERVICE/FICHIER_NORME", "n"), "", {}, 1, {"CNV00001", "ETC00001"}, {}},
      {"no ETx", Simple("AR_E", "", "ARL/1", "a"), "GenererETx=0\n", {}, 1, {"ARL00001"}, {}},
      {"report of another practitioner",
       "Subject: rapport\r\nReporting-MTA: dns; mx\r\nOriginal-Envelope-Id: SV140601/00000999999999/L\r\n"
       "Action: failed\r\n\r\n",
       "", {}, 0, {}, {}},
      {"report known by its subject",
       "Subject: SV140601/" + cle + "/LOT9\r\nReporting-MTA: dns; mx\r\nContent-Description: FSE/1\r\n\r\n", "", {}, 1,
       {}, {"REM00001"}},
      {"return not in base64",
       "From: caisse@example.invalid\r\nSubject: AR_Q\r\nMIME-Version: 1.0\r\nContent-Type: Application/EDI-consent\r\n"
       "Content-Transfer-Encoding: 7bit\r\nContent-Description: RSP/1\r\n\r\nRSP en clair\r\n",
       "", {}, 1, {}, {"XXX00001"}},
      {"text part not in base64 passed over", avecTexte("caisse@example.invalid", "AR_T", "ARL/1"), "", {}, 1,
       {"ARL00001", "ETA00001"}, {}, "caisse@example.invalid"},
      {"sections posed in the body", avecTexte("intrus@ailleurs.example", "AR_F", "RSP/1"), "", {}, 1,
       {"RSP00001", "ETR00001"}, {}, "intrus@ailleurs.example"},
      {"display name holding an address",
       avecTexte("\"caisse@example.invalid <caisse@example.invalid>\" <intrus@ailleurs.example>", "AR_D", "ARL/1"), "",
       {}, 1, {"ARL00001", "ETA00001"}, {}, "intrus@ailleurs.example"},
      {"several senders", avecTexte("caisse@example.invalid, intrus@ailleurs.example", "AR_P", "ARL/1"), "", {}, 1,
       {"ARL00001", "ETA00001"}, {}, ""},
  };
  int n = 0;
  for (const auto& c : cas) {
    SCOPED_TRACE(c.nom);
    Options(c.options);
    const std::string in = ws_.path("cas" + std::to_string(++n) + "/In/"), err = ws_.path("cas" + std::to_string(n) + "/Err/");
    for (const auto& p : c.presents) writeFile(in + p, "deja");
    writeFile(Source() + "ORVOsv3.tmp", c.message);
    EXPECT_EQ(messagerie::DecoderMessagesRecus(Source(), "ORVOsv3.tmp", in, err, kMotif, 0), c.compte);
    EXPECT_EQ(Noms(in), c.in);
    EXPECT_EQ(Noms(err), c.err);
    EXPECT_FALSE(fs::exists(Source() + "ORVOsv3.tmp"));
    if (c.expediteur) {
      const std::string compagnon = readFile(in + (c.in.count("ETA00001") ? "ETA00001" : "ETR00001"));
      EXPECT_TRUE(CompagnonDe(compagnon, c.message, c.expediteur));
    }
  }
  EXPECT_NE(readFile(ws_.path("cas5/Err/VIR00001")).find("v\r\n[Velorand]\r\nInReplyTo=<SV140601/1/LOT7>\r\n"),
            std::string::npos);
  // A file no companion names has the private record of its sender beside
  // it; one with a companion has none.
  EXPECT_EQ(Fiches(ws_.path("cas5/Err")), std::set<std::string>{".VIR00001.expediteur"});
  EXPECT_EQ(readFile(ws_.path("cas5/Err/.VIR00001.expediteur")), "[Velorand]\r\nEmetteur=caisse@example.invalid\r\n");
  EXPECT_EQ(Fiches(ws_.path("cas8/In")), std::set<std::string>{".ARL00001.expediteur"});
  for (const char* dossier : {"cas2/In", "cas4/In", "cas7/In"}) EXPECT_TRUE(Fiches(ws_.path(dossier)).empty()) << dossier;
  EXPECT_EQ(readFile(ws_.path("cas10/Err/REM00001")),
            "[Report]\r\nMsgEnvID=SV140601/" + cle + "/LOT9\r\nMessageID=\r\n[Notif1]\r\nAction=failed\r\n");
  EXPECT_EQ(readFile(ws_.path("cas7/In/ETC00001")).rfind("[Velorand]\r\nEmetteur=", 0), 0u);
  // A message set aside unread ends with what names it: subject, sender, part and why.
  const std::string misDeCote = readFile(ws_.path("cas11/Err/XXX00001"));
  EXPECT_NE(misDeCote.find("\r\n[Velorand]\r\nSujet=AR_Q\r\nEmetteur=caisse@example.invalid\r\nPartie=0\r\n"
                           "Raison=base64\r\n"),
            std::string::npos)
      << misDeCote;
}

TEST(EnteteMessage, NiemeEnteteQuelleQueSoitSaCasse) {
  const std::string texte = "content-disposition: premier\r\nX: y\r\nCONTENT-Disposition:  Second Nom.txt \t\r\n";
  EXPECT_EQ(messagerie::ExtraireValeurEntete("Content-Disposition:", texte, 1), "premier");
  EXPECT_EQ(messagerie::ExtraireValeurEntete("Content-Disposition:", texte, 2), "Second Nom.txt");
  EXPECT_EQ(messagerie::ExtraireValeurEntete("Content-Disposition:", texte, 3), "");
}

TEST(CompressionLots, MarqueLotsVidesDonneesBrutesEtDerniereCopie) {
  velorand::testing::TempWorkspace ws;
  for (auto [description, marque] : std::vector<std::pair<std::string, bool>>{
           {"FSE/B2/Z", true}, {"FSE/B2/z", false}, {"FSE/B2/Z ", false}, {"Z", false}, {"/Z", true}, {"", false}})
    EXPECT_EQ(DescriptionCompressee(description), marque) << description;

  // An empty lot gives a valid gzip stream of empty content.
  writeFile(ws.path("vide"), "");
  std::string gz;
  ASSERT_TRUE(ZLIB_CompresserGZ(ws.path("vide"), gz));
  EXPECT_EQ(fs::path(gz).filename(), "B2Z");
  EXPECT_EQ(readFile(gz).substr(0, 2), "\x1f\x8b");
  EXPECT_EQ(ZLIB_DecompresserGZ(gz, ws.path("retour"), LimiteDecompression()), ResultatGZ::Fait);
  EXPECT_EQ(readFile(ws.path("retour")), "");

  // Two lots in a row: the copy is the second one's.
  writeFile(ws.path("a"), "lot A");
  writeFile(ws.path("b"), "lot B");
  ASSERT_TRUE(ZLIB_CompresserGZ(ws.path("a"), gz));
  ASSERT_TRUE(ZLIB_CompresserGZ(ws.path("b"), gz));
  EXPECT_EQ(ZLIB_DecompresserGZ(gz, ws.path("retour"), LimiteDecompression()), ResultatGZ::Fait);
  EXPECT_EQ(readFile(ws.path("retour")), "lot B");

  // A received file with the mark that holds plain data keeps its content;
  // a damaged stream is refused and the file left as it was.
  writeFile(ws.path("clair"), "ARL en clair");
  EXPECT_EQ(ZLIB_DecompresserGZ(ws.path("clair"), ws.path("clair"), LimiteDecompression()), ResultatGZ::Fait);
  EXPECT_EQ(readFile(ws.path("clair")), "ARL en clair");
  std::string abime = Gzip(std::string(100000, 'x'));
  abime.resize(abime.size() / 2);
  writeFile(ws.path("abime"), abime);
  EXPECT_EQ(ZLIB_DecompresserGZ(ws.path("abime"), ws.path("abime"), LimiteDecompression()), ResultatGZ::Illisible);
  EXPECT_EQ(readFile(ws.path("abime")), abime);
}

TEST(CompressionLots, UnZipDePlusieursEntreesNeDonneQueLaPremiere) {
  velorand::testing::TempWorkspace ws;
  const std::string zip = ws.path("deux.zip");
  zipFile z = zipOpen(zip.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(z, nullptr);
  for (const char* nom : {"PREMIER", "SECOND"}) {
    ASSERT_EQ(zipOpenNewFileInZip(z, nom, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6), ZIP_OK);
    const std::string contenu = std::string("contenu de ") + nom;
    ASSERT_EQ(zipWriteInFileInZip(z, contenu.data(), static_cast<unsigned>(contenu.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
  }
  ASSERT_EQ(zipClose(z, ""), ZIP_OK);
  EXPECT_EQ(ORVOSV_ZLIB_Decompresser_ZIP(zip.c_str(), ws.path("sortie").c_str()), 0);
  EXPECT_EQ(readFile(ws.path("sortie")), "contenu de PREMIER");
  // Past the bound: refused, no destination.
  writeFile(ws.path("etc/orvosv32.ini"), "[Options]\nTailleMaxDecompression=1\n");
  const std::string gros = ws.path("gros.zip");
  z = zipOpen(gros.c_str(), APPEND_STATUS_CREATE);
  ASSERT_EQ(zipOpenNewFileInZip(z, "GROS", nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9), ZIP_OK);
  const std::string zeros(2 << 20, '\0');
  ASSERT_EQ(zipWriteInFileInZip(z, zeros.data(), static_cast<unsigned>(zeros.size())), ZIP_OK);
  ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
  ASSERT_EQ(zipClose(z, ""), ZIP_OK);
  EXPECT_EQ(ORVOSV_ZLIB_Decompresser_ZIP(gros.c_str(), ws.path("gros").c_str()), ORVOSV_ERR_ZLIB_DECOMPRESSION);
  EXPECT_FALSE(fs::exists(ws.path("gros")));
}

TEST(ErreursRSS, TextesDesBoitesDeLaCoucheMessagerie) {
  EXPECT_EQ(rss::TexteErreurRSS("RSS_SMTP_Login", 1500),
            "Erreur dans la fonction RSS_SMTP_Login : Ligne RTC occup\xe9""e (1500)");
  EXPECT_EQ(rss::TexteErreurRSS("RSS_SMTP_Login", 41), "Erreur dans la fonction RSS_SMTP_Login : 41");
  const std::string connexion = rss::TexteErreurRSS("RSS_SMTP_Login", 22);
  EXPECT_EQ(connexion.rfind("Erreur dans la fonction RSS_SMTP_Login : Impossible d'acc\xe9""der au R\xe9""seau Sant\xe9"" Social. \n\n", 0), 0u)
      << connexion;
  EXPECT_EQ(connexion.substr(connexion.size() - 12), "Erreur  (22)");
}

// What the receiving server recorded is read from the header alone: its
// Return-Path (the first, above any the sender wrote) and its verdicts, unfolded.
TEST(EnveloppeRecue, LueDansLEnteteSeulement) {
  using orvosv::messagerie::LireEnveloppeRecue;
  const auto e = LireEnveloppeRecue(
      "Return-Path: <arl@caisse.fr>\r\nAuthentication-Results: mx.fr;\r\n\tdkim=pass header.d=caisse.fr\r\n"
      "Return-Path: <intrus@evil.example>\r\nFrom: arl@caisse.fr\r\n\r\nReturn-Path: <x@y.fr>\r\n"
      "Authentication-Results: mx.fr; spf=pass\r\n");
  EXPECT_EQ(e.retourChemin, "arl@caisse.fr");
  ASSERT_EQ(e.authentifications.size(), 1u);
  EXPECT_EQ(e.authentifications[0], "mx.fr; dkim=pass header.d=caisse.fr");
  EXPECT_EQ(orvosv::messagerie::LignesEnveloppe(e),
            "ReturnPath=arl@caisse.fr\r\nAuthResults1=mx.fr; dkim=pass header.d=caisse.fr\r\n");
  EXPECT_EQ(LireEnveloppeRecue("Return-Path: <>\nFrom: a@b.fr\n\nx").retourChemin, "");
  EXPECT_EQ(LireEnveloppeRecue("From: a@b.fr\r\n\r\nReturn-Path: <a@b.fr>\r\n").retourChemin, "");
}

// The private record names the parsed From and what the server recorded at
// the top of the header, never what the message text says.
TEST_F(Reception, LaFicheExpediteurPorteLEnveloppeQueLeServeurANotee) {
  Options("GenererETx=0\n");
  const std::string in = ws_.path("env/In/"), err = ws_.path("env/Err/");
  writeFile(Source() + "ORVOsv3.tmp",
            "Return-Path: <intrus@evil.example>\r\nAuthentication-Results: mx.cabinet.fr; spf=fail\r\n" +
                Simple("AR_O", "", "SERVICE/OPPV_LISTE", "Return-Path: <caisse@example.invalid>\r\n"));
  ASSERT_EQ(messagerie::DecoderMessagesRecus(Source(), "ORVOsv3.tmp", in, err, kMotif, 0), 1);
  EXPECT_EQ(Noms(err), std::set<std::string>{"OPP00001"});
  EXPECT_EQ(readFile(err + ".OPP00001.expediteur"),
            "[Velorand]\r\nEmetteur=caisse@example.invalid\r\nReturnPath=intrus@evil.example\r\n"
            "AuthResults1=mx.cabinet.fr; spf=fail\r\n");
  EXPECT_EQ(messagerie::CheminFicheExpediteur(err + "OPP00001"), err + ".OPP00001.expediteur");
}
