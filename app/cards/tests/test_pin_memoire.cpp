// No copy of a PIN is left in the process once it has been handed to the
// card: the demo card in the simulated reader, a wrong PIN (refused by the
// card, so that no one keeps it) typed key by key in fcodepin (real window,
// offscreen), or handed by the binding straight to the service library. Every
// block the process frees meanwhile is read before it goes (this program
// watches free()), and the writable memory is read through /proc/self/mem as
// soon as the card answered (the stack below the caller still holds what the
// libraries' frames left), for the PIN as Windows-1252 bytes and as UTF-16,
// each closed by a NUL as every text buffer is.
#include "fenetres_test.h"
#include "lecture_cps_test.h"

#include "cards/dialogs/fenetres_cps_qt.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <sstream>
#include <string>

extern "C" void __libc_free(void*);

namespace {

// The PIN's digits, kept as numbers: no text of the PIN in the test itself.
constexpr std::array<int, 4> kChiffres{7, 3, 9, 1};

// Where the PIN starts in `octets`, -1 when it is not there; `utf16` tells its form.
ssize_t PositionDuPin(const unsigned char* octets, size_t n, bool& utf16) {
  for (size_t i = 0; i + 5 <= n; ++i) {
    bool ansi = true, large = i + 10 <= n;
    for (size_t k = 0; k < 4 && (ansi || large); ++k) {
      const auto c = static_cast<unsigned char>('0' + kChiffres[k]);
      ansi = ansi && octets[i + k] == c;
      large = large && octets[i + 2 * k] == c && octets[i + 2 * k + 1] == 0;
    }
    ansi = ansi && octets[i + 4] == 0;
    large = large && octets[i + 8] == 0 && octets[i + 9] == 0;
    if (ansi || large) {
      utf16 = large;
      return static_cast<ssize_t>(i);
    }
  }
  return -1;
}

std::atomic<bool> g_guet{false};
std::atomic<int> g_liberesAvecPin{0};

}  // namespace

// Every block freed while the watch is on is read first.
extern "C" void free(void* p) {
  if (p && g_guet.load(std::memory_order_relaxed)) {
    bool utf16 = false;
    if (PositionDuPin(static_cast<const unsigned char*>(p), malloc_usable_size(p), utf16) >= 0)
      g_liberesAvecPin.fetch_add(1, std::memory_order_relaxed);
  }
  __libc_free(p);
}

using namespace velorand;
using namespace velorand::cards;
using namespace velorand::cards::cps;
using namespace velorand::cards::cps::test;

namespace {

// Where the PIN lies in the process's writable memory. Reads without taking
// heap memory, so that no block freed before is taken back before it is read.
struct Copies {
  std::array<uintptr_t, 16> adresses{};
  std::array<bool, 16> utf16{};
  size_t nombre = 0;
  std::string texte() const {
    std::ostringstream o;
    for (size_t i = 0; i < nombre && i < adresses.size(); ++i)
      o << std::hex << adresses[i] << (utf16[i] ? " (UTF-16)" : " (octets)") << "\n";
    return o.str();
  }
};

Copies CopiesDuPin() {
  Copies trouvees;
  constexpr size_t kTaille = 1 << 20, kCartes = 1 << 20;
  void* zone = ::mmap(nullptr, kTaille + kCartes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (zone == MAP_FAILED) {
    trouvees.nombre = 1;
    return trouvees;
  }
  auto* octets = static_cast<unsigned char*>(zone);
  char* cartes = static_cast<char*>(zone) + kTaille;
  const uintptr_t propre = reinterpret_cast<uintptr_t>(zone);
  size_t lus = 0;
  if (const int f = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC); f >= 0) {
    for (ssize_t n; lus < kCartes - 1 && (n = ::read(f, cartes + lus, kCartes - 1 - lus)) > 0;) lus += static_cast<size_t>(n);
    ::close(f);
  }
  cartes[lus] = '\0';
  const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
  for (char* ligne = cartes; mem >= 0 && *ligne;) {
    char* fin = std::strchr(ligne, '\n');
    if (fin) *fin = '\0';
    char* suite = nullptr;
    const uintptr_t debut = std::strtoull(ligne, &suite, 16);
    const uintptr_t finZone = std::strtoull(suite + 1, &suite, 16);
    const bool ecrivable = suite[0] == ' ' && suite[1] == 'r' && suite[2] == 'w';
    const bool special = std::strstr(ligne, "[vvar") || std::strstr(ligne, "[vsyscall]");
    ligne = fin ? fin + 1 : ligne + std::strlen(ligne);
    if (!ecrivable || special || debut == propre) continue;
    for (uintptr_t a = debut; a < finZone; a += kTaille - 16) {
      const size_t n = static_cast<size_t>(std::min<uintptr_t>(kTaille, finZone - a));
      const ssize_t lu = ::pread(mem, octets, n, static_cast<off_t>(a));
      if (lu <= 0) break;
      for (size_t i = 0; i < static_cast<size_t>(lu);) {
        bool utf16 = false;
        const ssize_t p = PositionDuPin(octets + i, static_cast<size_t>(lu) - i, utf16);
        if (p < 0) break;
        if (trouvees.nombre < trouvees.adresses.size()) {
          trouvees.adresses[trouvees.nombre] = a + i + static_cast<uintptr_t>(p);
          trouvees.utf16[trouvees.nombre] = utf16;
        }
        ++trouvees.nombre;
        i += static_cast<size_t>(p) + 1;
      }
    }
  }
  if (mem >= 0) ::close(mem);
  ::munmap(zone, kTaille + kCartes);
  return trouvees;
}

QString PinTape() {
  QString pin;
  for (int c : kChiffres) pin += QChar(u'0' + c);
  return pin;
}

class PinEnMemoire : public EssaiLectureCPS {
 protected:
  void SetUp() override {
    cards::test::applicationFenetres();
    EssaiLectureCPS::SetUp();
    ASSERT_EQ(orvosv_test::LecteurDemo({"insert", "cps", "cps-medecin"}), 0);
    g_liberesAvecPin.store(0);
  }
  void TearDown() override {
    g_guet.store(false);
    EssaiLectureCPS::TearDown();
  }
};

// The reading itself finds a copy left behind, and none once it is overwritten.
TEST_F(PinEnMemoire, LaLectureTrouveUneCopieLaissee) {
  QString pin = PinTape();
  QByteArray octets = pin.toLatin1();
  EXPECT_EQ(CopiesDuPin().nombre, 2u);
  octets.fill('\0');
  EffacerPin(pin);
  EXPECT_EQ(CopiesDuPin().nombre, 0u);
  // A block freed with the PIN in it is seen (the allocator writes its own
  // links over the first bytes of a small block as it takes it back).
  auto* bloc = static_cast<char*>(std::malloc(8));
  ASSERT_NE(bloc, nullptr);
  for (size_t k = 0; k < 4; ++k) bloc[k] = static_cast<char>('0' + kChiffres[k]);
  bloc[4] = '\0';
  g_guet.store(true);
  std::free(bloc);
  g_guet.store(false);
  EXPECT_EQ(g_liberesAvecPin.load(), 1);
  EXPECT_EQ(CopiesDuPin().nombre, 0u);
}

// The PIN window: typed, OK, refused by the card, the window waiting again.
TEST_F(PinEnMemoire, AucuneCopieNeResteApresLaFenetreDuCodePorteur) {
  {
    SaisiePinCPS saisie(*ctx_);
    Copies aussitot;
    DialogueCodePin d(DialogueCodePin::Sorte::CPS, QString(), [&](QString& t) {
      const bool ferme = saisie.valider(t);
      aussitot = CopiesDuPin();
      return ferme;
    });
    d.open();
    for (int c : kChiffres) {
      QKeyEvent e(QEvent::KeyPress, Qt::Key_0 + c, Qt::NoModifier, QString(QChar(u'0' + c)));
      QApplication::sendEvent(d.Text1, &e);
    }
    ASSERT_EQ(d.Text1->text().size(), 4);
    g_guet.store(true);
    d.Command1_Click();
    g_guet.store(false);
    // Refused by the card: said, the window waits for another try.
    ASSERT_FALSE(boites_.questions().empty());
    EXPECT_TRUE(boites_.questions().back().texte.startsWith(QStringLiteral("Attention code porteur invalide")))
        << boites_.questions().back().texte.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Text1->text().isEmpty());
    EXPECT_EQ(aussitot.nombre, 0u) << aussitot.texte();
    d.close();
  }
  EXPECT_EQ(g_liberesAvecPin.load(), 0) << "blocks freed with the PIN in them";
  QApplication::processEvents();
  const Copies apres = CopiesDuPin();
  EXPECT_EQ(apres.nombre, 0u) << apres.texte();
}

// The binding hands the PIN to the service library, which hands it to the
// card library: once the call returns, the caller overwrites its own text
// and nothing of the PIN is left, on the heap or in the stack the calls used.
TEST_F(PinEnMemoire, AucuneCopieNeResteApresLAppelDeLaBibliotheque) {
  QString pin = PinTape();
  g_guet.store(true);
  const int code = ctx_->orvosv32.ORVOSV_LireCartePS(ctx_->cartes.ressourcecps, ctx_->cartes.ressourcevitale, pin);
  EffacerPin(pin);
  const Copies aussitot = CopiesDuPin();
  g_guet.store(false);
  EXPECT_EQ(code, 0xF003);  // the wrong PIN reached the card
  EXPECT_EQ(aussitot.nombre, 0u) << aussitot.texte();
  EXPECT_EQ(g_liberesAvecPin.load(), 0) << "blocks freed with the PIN in them";
}

}  // namespace
