# A static A record.
resource "ruvo_dns_record" "www" {
  hostname    = "www.example.com"
  record_type = "A"
  content     = "192.0.2.10"
  ttl         = 3600
}

# A dynamic A record: no content, Ruvo keeps the address current through its
# dynamic DNS updates. It starts out with the domain's own address.
resource "ruvo_dns_record" "home" {
  hostname    = "home.example.com"
  record_type = "A"
}

# A CNAME to the record above.
resource "ruvo_dns_record" "blog" {
  hostname    = "blog.example.com"
  record_type = "CNAME"
  content     = "www.example.com"
}

# A TXT record, created disabled.
resource "ruvo_dns_record" "verification" {
  hostname    = "example.com"
  record_type = "TXT"
  content     = "site-verification=3f1c9a"
  enabled     = false
}

# Names teams manage: service and policy labels with "_", and wildcards.
resource "ruvo_dns_record" "dmarc" {
  hostname    = "_dmarc.example.com"
  record_type = "TXT"
  content     = "v=DMARC1; p=reject"
}

resource "ruvo_dns_record" "wildcard" {
  hostname    = "*.example.com"
  record_type = "CNAME"
  content     = "www.example.com"
}
