// AES-256-GCM for a page that the browser gives no WebCrypto (plain http from any name but
// 127.0.0.1): @noble/ciphers, bundled by esbuild into the site's aes-gcm.js, which defines nobleAes.
export { gcm } from '@noble/ciphers/aes.js';
