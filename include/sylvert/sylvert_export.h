/* SPDX-License-Identifier: Apache-2.0 */
#ifndef SYLVERT_EXPORT_H
#define SYLVERT_EXPORT_H
/* The library's public symbols; everything else in the shared library is hidden. */
#if defined(SYLVERT_BUILDING) && defined(__GNUC__)
#define SYLVERT_API __attribute__((visibility("default")))
#else
#define SYLVERT_API
#endif
#endif
