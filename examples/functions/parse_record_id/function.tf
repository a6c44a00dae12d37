resource "ruvo_dns_record" "www" {
  hostname    = "www.example.com"
  record_type = "A"
  content     = "192.0.2.10"
}

# The two numbers of the record's ID, { domain_id = 101, record_id = 5001 }.
output "www_record" {
  value = provider::ruvo::parse_record_id(ruvo_dns_record.www.id)
}
