#pragma once
// CRC-16/XMODEM computed the augmented way (polynomial 0x1021, register from 0,
// two zero bytes fed after the data).

#include <cstddef>
#include <cstdint>

namespace orvosv {

// One byte into the register.
uint16_t CRC16Octet(uint16_t registre, unsigned char octet);
// A byte range into the register, without the two closing zero bytes.
uint16_t CRC16Donnees(uint16_t registre, const unsigned char* octets, size_t taille);
// The CRC of a byte range: the range, then two zero bytes.
uint16_t CRC16Zone(const unsigned char* octets, size_t taille);

}  // namespace orvosv
