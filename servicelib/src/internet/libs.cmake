# SMTP and POP3 over TLS for the Internet and health-network transports.
find_package(OpenSSL REQUIRED)
list(APPEND ORVOSV32_LIBS OpenSSL::SSL OpenSSL::Crypto)
