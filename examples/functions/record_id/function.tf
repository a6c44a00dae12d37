# Adopt an existing record by its domain ID and record ID (Terraform 1.8 and
# later).
import {
  to = ruvo_dns_record.www
  id = provider::ruvo::record_id(101, 5001) # "101/5001"
}

resource "ruvo_dns_record" "www" {
  hostname    = "www.example.com"
  record_type = "A"
  content     = "192.0.2.10"
}
